#pragma once
// From a figure to the lines behind it: the trial balance's account lines
// open the Razão of the accounts under them, the Razão's lines open the
// maintenance screen on that line. Each preview stays as it was (page,
// zoom) underneath while the next one is open.

#include "reports/RazaoReport.h"

#include <QDate>

class QWidget;
namespace data { class Tdm; }
namespace report { class PreviewWindow; }

namespace detalhamento {

// A double-click on a ledger line opens the maintenance screen on it.
void ligaRazao(report::PreviewWindow& w, data::Tdm& dm);
// A double-click on an account line opens its Razão for the same period
// (the trial balance is consolidated: every vínculo).
void ligaBalancete(report::PreviewWindow& w, data::Tdm& dm, const QDate& de, const QDate& ate);
// Lays out the Razão of `s` and opens its preview, linked as above.
void abreRazao(data::Tdm& dm, const razaoreport::Selecao& s, QWidget* parent);

} // namespace detalhamento
