/*
 * Declares the single-line editor used by the opening-lines list. Widgets are public so the list
 * window can preset the link, history, description and sequence before exec. The exit slots check
 * each field as focus leaves it, and btnokClick validates and writes. Private state is the mode
 * string, the journal key captured at construction and two guards.
 */
#pragma once
// Editor of one opening line, for inclusion and change.

#include "catalogs/ui/CaixaVinculo.h"
#include "opening/ManualOpening.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/MaskEdit.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <functional>

namespace data { class Tdm; }

class TFrmInicialManu : public QDialog {
    Q_OBJECT
public:
    // modo: "INCLUSAO" or "ALTERACAO"; the line is the journal dataset's current one.
    TFrmInicialManu(data::Tdm& dm, const QString& modo, QWidget* parent = nullptr);

    QSpinBox* editseq;
    TCaixaVinculo* vinculo;
    QComboBox* DBENTIDADE;
    ui::MaskEdit* dbbalco;
    QLabel* titco;
    QToolButton* btnconsulta;
    ui::MaskEdit* dtlan;
    QLineEdit* editdebito;
    QLineEdit* editcredito;
    QLineEdit* edithist;
    QToolButton* btnpesqhist;
    QPlainTextEdit* memo1;
    QPushButton* btnok;
    QPushButton* btncancel;

    // The entity list, reloaded by the list window.
    void recarregaEntidades();

public slots:
    void dbbalcoExit();
    void editdebitoExit();
    void editcreditoExit();
    void edithistExit();
    void btnconsultaClick();
    void btnpesqhistClick();
    void btnokClick();
    void btncancelClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    inicialmanual::Linha linha() const;
    void mostraEntidade(const QVariant& ug);
    data::Tdm& m_dm;
    QString m_modo;
    // SEQUENCIA of cdscondia's current record at construction; it stays invalid when that dataset
    // was closed or empty, and then ALTERACAO fills nothing.
    QVariant m_chave;
    bool m_mostrado = false;
    bool m_pesquisandoHistorico = false;
};
