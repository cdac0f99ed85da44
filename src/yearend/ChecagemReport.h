#pragma once
// The printouts of the journal checks: the result listing, and the journal
// excerpt a finding points at, with totals per entry.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "reports/CabecalhoReport.h"
#include "yearend/Checagem.h"

namespace checagemreport {

// "RESULTADO DA CHECAGEM DO DIARIO": one line per result row.
report::Report resultado(const QList<checagem::Linha>& linhas);

// Opens `q` on the journal lines `de` to `ate` in journal order.
void abreTrecho(db::ClientDataSet& q, db::Connection& c, qint64 de, qint64 ate);
// "D  I  Á  R  I  O" over the rows of `q`, a total per entry (IMP).
report::Report trecho(const cabecalho::Cliente& cliente, db::ClientDataSet& q);

} // namespace checagemreport
