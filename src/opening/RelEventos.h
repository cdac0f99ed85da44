#pragma once
// The events table printout: each event with its groups as a sub-list.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

namespace releventos {

// The event's kind in words ("I" INICIAL, "D" DIÁRIO, "F" FINAL).
QString tipoLancamento(const QString& lancamento);

// `dados` is opened on the events with their groups (one row per group, an
// event without groups on a row of its own); UF and year come from CADCLI.
report::Report relatorio(db::Connection& eventos, db::Connection& ano, db::ClientDataSet& dados);

} // namespace releventos
