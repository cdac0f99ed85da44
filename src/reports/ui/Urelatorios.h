#pragma once
// Journal printout: the final journal and its rascunhos by period or by
// record number, chosen by the report mode the print menu sets.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/ui/MaskEdit.h"
#include "reports/DiarioReport.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <functional>

// "RASCUNHO PERIODO", "RASCUNHO REGISTRO" or "DIARIO".
extern QString TipoRelatorio;

namespace data { class Tdm; }
class TCaixaVinculo;

class Tfrmrelatorio : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmrelatorio(data::Tdm& dm, QWidget* parent = nullptr);
    QGroupBox* periodo;
    ui::MaskEdit* de;
    ui::MaskEdit* ate;
    QGroupBox* Reg;
    QLineEdit* regde;
    QLineEdit* regate;
    TCaixaVinculo* vinculo;
    QPushButton* btnok;
    QPushButton* btncancel;
    db::ClientDataSet Query1{QStringLiteral("Query1")};

    // Shows the laid-out report; tests replace it.
    std::function<void(report::Report&, const QString& titulo)> mostra;
    // The selection as typed; throws selecao::ErroConversao for a bad date.
    diarioreport::Selecao escolhas() const;
    diarioreport::Modo modo() const { return diarioreport::modoDe(TipoRelatorio); }

public slots:
    void btnokClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    data::Tdm& m_dm;
};
