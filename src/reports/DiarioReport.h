#pragma once
// The journal printout without widgets: the final journal ("DIARIO") and
// its rascunhos by period or by record number, their selection, order and
// layouts.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "reports/CabecalhoReport.h"
#include "reports/SelecaoRelatorio.h"

namespace diarioreport {

enum class Modo { Diario, RascunhoPeriodo, RascunhoRegistro };
// From the report mode the print menu sets; anything else is the final journal.
Modo modoDe(const QString& tipoRelatorio);

struct Selecao {
    QDate de, ate;               // null: no bound (period modes)
    double regDe = 0, regAte = 0; // 0: no bound (record mode)
    selecao::Vinculo vinculo;
};

// " WHERE c1 AND c2 ..." or empty.
QString condicoes(Modo m, const Selecao& s);
QString comando(Modo m, const Selecao& s);
// Client order: date, kind, block, record, account for the final journal;
// date, record, block for the rascunhos.
QString indice(Modo m);
// A group whose first line's account title starts with "SISTEMA" prints no date.
bool ocultaData(const QString& titco);

// Opens `q` on `c` with the selection and the mode's order.
void abre(db::ClientDataSet& q, db::Connection& c, Modo m, const Selecao& s);
// The layout over the rows of `q` (kept open while the report lives).
// The journal's lines as a table (the rascunhos add the record number).
report::Tabela tabela(Modo m, const QString& nome, std::shared_ptr<const report::RowSource> linhas);
report::Report relatorio(Modo m, const cabecalho::Cliente& cliente, db::ClientDataSet& q, const selecao::Vinculo& v);

} // namespace diarioreport
