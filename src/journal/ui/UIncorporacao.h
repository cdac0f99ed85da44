#pragma once
// The incorporation of the asset module's records into the journal: the
// mode (acquisitions or write-offs), the list and its summary, one run per
// opening. The work is incorporacao:: (journal/Incorporacao).

#include "journal/Incorporacao.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DBGrid.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace data { class Tdm; }

class TFrmIncorporacao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmIncorporacao(data::Tdm& dm, QWidget* parent = nullptr);

    QGroupBox* cbincorpa;
    QRadioButton* itemAquisicoes;
    QRadioButton* itemBaixas;
    QPlainTextEdit* Memo1;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    QLabel* DBText1;
    QProgressBar* progresso;
    QPushButton* btnok;
    QPushButton* btncancel;

    db::ClientDataSet cdscadpat{QStringLiteral("cdscadpat")};
    db::ClientDataSet query4{QStringLiteral("query4")};

    // After a run, unless the journal maintenance screen exists: its
    // creation step, so the journal it shows is read anew.
    std::function<void()> criaManutencao;

    // -1 nothing chosen, 0 acquisitions, 1 write-offs
    int modo() const;

public slots:
    void cbincorpaClick();
    void btnokClick();

private:
    void abreLista(incorporacao::Modo m, bool soMarcadas);
    void pintaTotal();
    data::Tdm& m_dm;
    QButtonGroup* m_grupo;
};
