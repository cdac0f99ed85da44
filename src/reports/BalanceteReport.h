#pragma once
// The synthetic consolidated trial balance of a period: the title accounts
// of the first levels of the chart with the balance before the period, its
// debits and credits and the balance at its end (credit-positive, so a
// debit balance prints in parentheses), and the grand total.

#include "common/Mensagens.h"
#include "platform/report/Report.h"
#include "reports/CabecalhoReport.h"

#include <QDate>
#include <optional>
#include <vector>

namespace db { class Connection; }

namespace balancete {

enum class Campo { Nenhum, De, Ate };
// Accepted (no message), or refused with its message and the field to return to.
struct Conferencia {
    mensagens::Lista mensagens;
    Campo foco = Campo::Nenhum;
    bool aceita() const { return mensagens.vazia(); }
};
// Both dates typed and valid, the start not after the end.
Conferencia confere(const QString& de, const QString& ate);

struct Valores {
    double saldoAnterior = 0, debit = 0, credi = 0, saldoAtual = 0;
};

struct Linha {
    QString balco, titco;
    std::optional<Valores> valores; // none: no movement up to the end date
};

struct Balancete {
    QString periodo;                // "PERIODO:dd/mm/aaaa A dd/mm/aaaa"
    std::vector<Linha> linhas;      // in account order
    Valores total;
};

// The title accounts listed: levels 1 and 2 of every class, level 3 of classes 1, 2, 5 and 6.
extern const char* const kComandoTitulos;
// "1.1.1 TITLE" for a level-3 code, "1.0 TITLE" / "2.1 TITLE" otherwise.
QString descricao(const QString& balco, const QString& titco);
QString periodo(const QString& de, const QString& ate);
// The codes whose movements a title line sums start with this: the title's
// code up to its last non-zero digit among the first three ("111" for
// 11100000000, "1" for 10000000000).
QString prefixo(const QString& balco);

// Reads the chart's title accounts and totals one fetch of BALANCETE_TCE
// over each account's level-1, level-2 and level-3 titles, all in one
// read-only snapshot.
Balancete carrega(db::Connection& c, const QDate& de, const QDate& ate, const QString& periodo);

// The trial balance's lines as a table over the report's rows.
report::Tabela tabela(const QString& nome, std::shared_ptr<const report::RowSource> linhas);

// "BALANCETE CONSOLIDADO SINTÉTICO" on Letter paper.
report::Report relatorio(const Balancete& b, const cabecalho::Cliente& cliente);

} // namespace balancete
