#pragma once
// The chart of accounts brought up to date from the audit court's unified chart.

#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace data {

struct ContaUnica {
    QString conta, descricao, grupo;
};

// Width of CONPLA_TCE.BALCO.
constexpr int kTamanhoConta = 11;

// The unified chart as the audit court's database holds it.
QList<ContaUnica> lePlanoUnico(db::Connection& esolvar);

// Codes that do not fit the chart's code column.
QStringList contasLongas(const QList<ContaUnica>& plano);

struct ResultadoMescla {
    int gravadas = 0;      // inserted or updated
    int excluidas = 0;
    QStringList mantidas;  // "code - title" of accounts gone from the unified chart but still in use
};

// Merges the unified chart into CONPLA_TCE inside the caller's transaction:
// titles (cut at 90 characters) and GRUPO of the accounts that stay are
// updated, new accounts inserted, and accounts no longer in the unified chart
// deleted unless a bank account, a budget or accounts record, a commitment or
// a journal line refers to them. Totals are left alone.
ResultadoMescla mesclaPlanoContas(db::Connection& year, const QList<ContaUnica>& plano);

} // namespace data
