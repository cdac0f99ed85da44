#pragma once
// Chart of accounts: browse, find an account, correct its title. The chart
// is closed: no account is added or deleted here.

#include "catalogs/Plano.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataAware.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

namespace data { class Tdm; }

class TFrmBalco : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBalco(data::Tdm& dm, QWidget* parent = nullptr);
    QPushButton* btnincluir;
    QPushButton* btnAlterar;
    QPushButton* btnExcluir;
    QPushButton* btnImprimir;
    QPushButton* btnLocalizar;
    ui::DBEdit* dbcodigo;
    ui::DBEdit* DBEdit2;
    ui::DBGrid* gridpesquisa;
    QPushButton* btnok;
    QPushButton* btncancel;
    // The chart printout, once there is one.
    std::function<void(QWidget* parent)> imprime;

public slots:
    void btnincluirClick();
    void btnExcluirClick();
    void btnAlterarClick();
    void btnokClick();
    void btncancelClick();
    void btnLocalizarClick();
    void btnImprimirClick();
    void gridEnter();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void releChart();
    data::Tdm& m_dm;
    bool m_mostrada = false;
};
