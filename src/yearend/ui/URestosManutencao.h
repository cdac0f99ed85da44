#pragma once
// Classification of the unpaid commitments of earlier years: the list with
// its invalid classifications in red, editing in the grid with look-ups on
// F1, F2 and F3, the bulk completion with subelement 99 and the problem
// list. Closing copies the classification to the annulments.

#include "platform/db/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "yearend/RestosPagar.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace data { class Tdm; }
namespace report { struct Report; }

class TfrmrestosManu : public QDialog {
    Q_OBJECT
public:
    // Reads the accounts and units the flags are measured against; throws
    // db::DbError when it cannot.
    explicit TfrmrestosManu(data::Tdm& dm, QWidget* parent = nullptr);
    // Runs the copy to the annulments unless encerra() already did; a
    // failure is shown as a box.
    ~TfrmrestosManu() override;

    // The copy of the classification to the annulments (a job), once;
    // throws db::DbError with the job's messages when it did not run.
    void encerra();

    QLabel* Label1;
    QLabel* Shape1;
    QLabel* Label6;
    QPushButton* BitBtn1;
    QCheckBox* CKCASCATA;
    ui::DBGrid* DBGrid1;
    QLabel* DBText1;
    QLabel* DBText2;
    QLabel* DBText3;
    QPlainTextEdit* DBMemo1;
    QPushButton* btnimprime;
    QPushButton* BtnImprimir;
    QPushButton* btncancel;
    db::ClientDataSet Query1{QStringLiteral("Query1")};

    // The flags of the current row.
    restospagar::Erros errosDaLinha(int recIndex);
    // Posts a pending edit after the checks and writes it; false when the
    // row stays in edit or the write was refused.
    bool posta();
    // The look-ups (F1, F2, F3).
    void localizaUnidade();
    void localizaCategoria();
    void localizaConta();

public slots:
    void BitBtn1Click();
    void btnimprimeClick();
    void BtnImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void montaLista();
    void atualizaDetalhes();
    void linhaMudou(int linha);
    // Puts the current row in edit unless it is already.
    void editaLinha();

    data::Tdm& m_dm;
    restospagar::Referencias m_referencias;
    bool m_encerrada = false;
    bool m_aberta = false;
};
