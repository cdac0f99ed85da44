#pragma once
// The books check: the journal the module keeps (CONDIA_TCE) against
// itself, the chart and the Diário, in one read-only snapshot. Each finding
// line points at the journal lines it names (their SEQUENCIA).

#include "common/Verificacoes.h"

#include <QDate>
#include <optional>

namespace db { class Connection; }

namespace conferencialivros {

// The lines checked by date; a null bound is open. The chart totals, the
// dates outside the year and the closing run over the whole journal.
struct Periodo {
    QDate de, ate;
};

// An entry's lines share date, IE and IMP and, by kind:
//   opening balances (IE 1): the vínculo (its one credit closes the vínculo's accounts);
//   opening and routine events (IE 2, 3): the event, the vínculo and the entity;
//   closing (IE 35 with its IE 36 line): the vínculo and the entity;
//   any other kind (manual, incorporation): date, IE and IMP only.
QString chaveDoLancamento();

// The checks in order: entries that do not balance; lines without account,
// on an account missing from the chart or on a synthetic account; lines
// without date or dated outside the fiscal year; chart totals that differ
// from the journal under the account; classes 3 to 6 left with a balance
// by a closing; days whose Diário totals differ from the journal's.
QList<verificacoes::Verificacao> verificacoesLivros(const Periodo& p);

struct Resultado {
    QList<verificacoes::Verificacao> tabela;
    verificacoes::Resultado execucao;
    bool encontrou() const { return execucao.encontrou(); }
    bool ok() const { return execucao.ok(); }
    QStringList texto() const { return verificacoes::texto(tabela, execucao); }
};

Resultado confere(db::Connection& ano, const Periodo& p);

// The check after a job that wrote the journal between `de` and `ate`: the
// finding lines, and the failure of a check as one line; empty when clean.
QStringList achados(db::Connection& ano, const QDate& de, const QDate& ate);

// A journal line as the maintenance screen finds it.
struct Linha {
    qint64 sequencia = 0;
    QDate data;
    QString balco;
};
std::optional<Linha> linha(db::Connection& ano, qint64 sequencia);

// The codes a synthetic account covers start with its first `nivel` characters
// (levels end at positions 1, 2, 3, 5, 7, 9 and 11).
int nivel(const QString& balco);

} // namespace conferencialivros
