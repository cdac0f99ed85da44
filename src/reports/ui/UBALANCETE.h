#pragma once
// The consolidated trial balance dialog: two dates, then the preview of
// balancete:: (BalanceteReport).

#include "platform/report/Report.h"
#include "platform/ui/MaskEdit.h"

#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <functional>

namespace data { class Tdm; }

class TFrmbalancete : public QDialog {
    Q_OBJECT
public:
    explicit TFrmbalancete(data::Tdm& dm, QWidget* parent = nullptr);
    ui::MaskEdit* DE;
    ui::MaskEdit* ATE;
    QPushButton* btnok;
    QPushButton* btncancel;
    // Shows the laid-out report; the preview window unless a test looks instead.
    std::function<void(report::Report&)> mostra;

public slots:
    void btnokClick();

private:
    data::Tdm& m_dm;
    QDate m_de, m_ate; // the period shown, for the way down to the Razão
};
