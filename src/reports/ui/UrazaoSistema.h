#pragma once
// The ledger by system: a system, a period and an optional vínculo over the
// older journal CONDIA, printed in the ledger's layout.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/ui/MaskEdit.h"
#include "reports/RazaoSistemaReport.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <functional>

namespace data { class Tdm; }
class TCaixaVinculo;

class TFrmrazaoSistema : public QDialog {
    Q_OBJECT
public:
    explicit TFrmrazaoSistema(data::Tdm& dm, QWidget* parent = nullptr);
    QComboBox* ComboPlano;
    ui::MaskEdit* de;
    ui::MaskEdit* ate;
    TCaixaVinculo* vinculo;
    QPushButton* btnok;
    QPushButton* btncancel;
    db::ClientDataSet Query1{QStringLiteral("Query1")};

    // Shows the laid-out report; tests replace it.
    std::function<void(report::Report&, const QString& titulo)> mostra;
    // The selection as typed; throws selecao::ErroConversao for a bad date.
    razaosistema::Selecao escolhas() const;

public slots:
    void btnokClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    data::Tdm& m_dm;
};
