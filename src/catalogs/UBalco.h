#pragma once
// Chart of accounts: browse, find an account, correct its title. The chart
// is closed: no account is added or deleted here.

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataAware.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

namespace data { class Tdm; }

namespace plano {
// Posts the row in edit and applies the chart's changes inside the shared
// transaction (no error limit); false when a row failed (it stays in the log
// and no transaction is left open).
bool salva(data::Tdm& dm);
// Cancels the row in edit and discards the changes.
void cancela(data::Tdm& dm);
// Text colour, bold italic and background of a chart row.
QVariant estilo(const QString& balco, const QString& titco, bool synthetic, int role);
} // namespace plano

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
