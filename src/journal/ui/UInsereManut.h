#pragma once
// Entry edit dialog: adds a manual line to the journal or changes the
// current one; every field control edits the shared journal dataset's
// current line.

#include "catalogs/ui/CaixaVinculo.h"
#include "platform/ui/DataAware.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace data { class Tdm; }

// A masked edit over a date or number field: shows the field, writes what
// was typed when it is left (a half-typed value is never converted).
class EditCampo : public ui::MaskEdit {
    Q_OBJECT
public:
    explicit EditCampo(QWidget* parent = nullptr);
    void bind(db::ClientDataSet* ds, const QString& field);
    void refresh();
    // Writes the text into the field; false (after saying why) when it is no value of the field.
    bool grava();
    ui::FieldLink link;

private:
    QString m_mostrado; // the field's text last shown: other fields' writes keep what is typed here
};

class Tfrmmanu : public QDialog {
    Q_OBJECT
public:
    // modo: "INCLUSAO" or "ALTERACAO".
    Tfrmmanu(data::Tdm& dm, const QString& modo, QWidget* parent = nullptr);
    // Reloads the entity list.
    void reabreEntidades();

    EditCampo* DBEdit1;
    TCaixaVinculo* vinculo;
    QComboBox* dbentidade;
    ui::DBEdit* DBBALCO;
    QLabel* titco;
    QToolButton* btnconsulta;
    EditCampo* DTLAN;
    EditCampo* EDITDEBITO;
    EditCampo* EDITCREDITO;
    EditCampo* edithist;
    QToolButton* btnpesqhist;
    ui::DBMemo* DBMemo1;
    QPushButton* btnok;
    QPushButton* btncancel;
    QString modo;

public slots:
    void btnokClick();
    void btncancelClick();
    void btnconsultaClick();
    void btnpesqhistClick();
    // Closing without "Ok" discards the line's changes, like "Cancela".
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void saida(QObject* o);
    void contaSaida();
    void dataSaida();
    void valorSaida(EditCampo* valor, EditCampo* outro);
    void historicoSaida();
    void mostraEntidade();
    void gravaEntidade();
    bool gravaCampos();
    data::Tdm& m_dm;
    ui::FieldLink m_linkEntidade;
    bool m_mostrado = false;
};
