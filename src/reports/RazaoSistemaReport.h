#pragma once
// The ledger by system: the ledger printout over the older journal CONDIA,
// restricted to the accounts of one system (the code's first digit: 1
// budgetary, 2 financial, 3 patrimonial, 4 economic) instead of one account.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "reports/CabecalhoReport.h"
#include "reports/SelecaoRelatorio.h"

#include <QStringList>

namespace razaosistema {

// The systems as the drop-down lists them ("1 - Orçamentário", ...).
const QStringList& sistemas();

struct Selecao {
    int sistema = 0;             // 1 to 4; 0: every account
    QDate de, ate;               // null: no bound
    selecao::Vinculo vinculo;
};

// " AND c1 AND c2 ..." after the fixed WHERE, or empty.
QString condicoes(const Selecao& s);
QString comando(const Selecao& s);
// The title printed for the system; with none, the design caption.
QString titulo(int sistema);

// Opens `q` on the selection, indexed by account, date, kind, entry and record.
void abre(db::ClientDataSet& q, db::Connection& c, const Selecao& s);
// The ledger's layout with the title of the system; blank when nothing was selected.
report::Report relatorio(const cabecalho::Cliente& cliente, db::ClientDataSet& q, const Selecao& s);

} // namespace razaosistema
