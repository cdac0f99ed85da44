#pragma once
// Closing of the journal up to a date for one consolidation scope; the work
// is fechamento:: (ClosingRun), this screen collects the parameters and shows
// the outcome. One run per opening of the screen.

#include "catalogs/ui/CaixaVinculo.h"
#include "platform/ui/MaskEdit.h"
#include "yearend/ClosingRun.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace data { class Tdm; }

class TFRMFINAL : public QWidget {
    Q_OBJECT
public:
    explicit TFRMFINAL(data::Tdm& dm, QWidget* parent = nullptr);

    ui::MaskEdit* Data;
    QRadioButton* chconsolidado;
    QRadioButton* rbgrentidade;
    QRadioButton* chnaoconsolidado;
    QRadioButton* chindireta;
    QGroupBox* grindireta;
    QRadioButton* chentidade;
    QRadioButton* chvinculo;
    TCaixaVinculo* GRVINCULO;
    QGroupBox* GrEntidade;
    QRadioButton* RbEnt;
    QRadioButton* RbGrupo;
    QLineEdit* editempresa;
    QToolButton* SpeedButton1;
    QLabel* Empresa;
    QLabel* LABELEMPRESA;
    QWidget* painelfinal;
    QLabel* labelfinal;
    QLabel* mensagem;
    QLabel* SITU4;
    QLabel* V4;
    QLabel* X4;
    QProgressBar* progresso;
    QPushButton* btnok;
    QPushButton* btncancel;

    fechamento::Parametros parametros() const;
    int escopo() const;

public slots:
    void escopoClick();
    void tipoIndiretaClick();
    void tipoEntidadeClick();
    void SpeedButton1Click();
    void editempresaExit();
    void btnokClick();
    void btncancelClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // "OK" with the tick, "FALHA DO SISTEMA" with the cross.
    void situacao(int codigo);
    void mostraFaixa();
    void restauraEscolhas();
    void guardaEscolhas(const fechamento::Parametros& p);
    data::Tdm& m_dm;
    bool m_mostrada = false;
};
