#pragma once
// Ledger printout: one account or all, a period and a vínculo.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/ui/MaskEdit.h"
#include "reports/RazaoReport.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <optional>

namespace data { class Tdm; }
class TCaixaVinculo;

class TFrmRazao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRazao(data::Tdm& dm, QWidget* parent = nullptr);
    QLineEdit* dbbalco;
    QToolButton* btnconsulta;
    QLabel* Titco;
    ui::MaskEdit* de;
    ui::MaskEdit* ate;
    TCaixaVinculo* vinculo;
    QPushButton* btnok;
    QPushButton* btncancel;
    db::ClientDataSet Query1{QStringLiteral("Query1")};

    // The account search; tests replace it. Returns the chosen BALCO, or none.
    std::function<std::optional<QString>(QWidget*)> pesquisaConta;
    // Shows the laid-out report; tests replace it.
    std::function<void(report::Report&, const QString& titulo)> mostra;
    // The selection as typed; throws selecao::ErroConversao for a bad date.
    razaoreport::Selecao escolhas() const;

public slots:
    void btnconsultaClick();
    void btnokClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void saiConta();
    data::Tdm& m_dm;
};
