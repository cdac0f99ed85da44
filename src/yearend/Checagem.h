#pragma once
// The journal checks before the books are closed: nine checks of the older
// journal (CONDIA, chart CONPLA) against itself and the budget modules, run
// in one read-only snapshot; their lines go to ERDIARIO, where the screen and
// the batch command read them. A run is a job on the key ERDIARIO.

#include "common/Mensagens.h"
#include "common/Trabalho.h"
#include "common/Verificacoes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Connection; }

namespace checagem {

constexpr int kChecagens = 9;

// The job's key: one run at a time across workstations.
inline const QString kChave = QStringLiteral("ERDIARIO");

// The caption of each check's status row, in running order.
const QStringList& legendas();

// The nine checks in running order, a table for the checks runner.
QList<verificacoes::Verificacao> tabela();

// A line of the result: a heading ("* ...") or a detail; `de`..`ate` are the
// journal records it points at (0: none).
struct Linha {
    QString descr;
    qint64 de = 0;
    qint64 ate = 0;
    bool operator==(const Linha&) const = default;
};

// The plain message that stops a run when the journal lacks the opening or
// the routine entries; empty when the checks may run.
mensagens::Lista precondicoes(db::Connection& c);

struct Resultado : trabalho::Resultado {
    QList<int> codigos;         // per check: 0 nothing found, 1 found, -1 failed
    QStringList falhas;         // per check: the database's text of its failure
    QList<Linha> linhas;        // the result, in order
    bool encontrou() const { return codigos.contains(1); }
    bool falhou() const { return codigos.contains(-1); }
};

// The preconditions (their message refuses the run), then one job: the nine
// checks read one snapshot of an attachment of their own, then ERDIARIO is
// emptied and filled with their lines in the job's transaction, so a failure
// or a killed process leaves the earlier result. Ends ComAchados when a check
// found something or failed. `aoConcluir(i, codigo)` hears each check as it
// ends.
Resultado executa(db::Connection& c, const trabalho::Progresso& p = {}, const std::function<void(int, int)>& aoConcluir = {});

// The result kept in ERDIARIO (of the last run, maybe of an earlier session).
QList<Linha> le(db::Connection& c);

// "DIÁRIO RAZÃO FINALIZADO ATÉ => " and the date of the last closing entry.
QString dataFinal(db::Connection& c);

// The status text of a check's code: "OK", "ERRO ENCONTRADO", "FALHA DO SISTEMA".
QString situacao(int codigo);

// The lines' texts.
QStringList texto(const QList<Linha>& linhas);

// The statement of the journal excerpt a line points at.
QString comandoTrecho(qint64 de, qint64 ate);

} // namespace checagem
