#pragma once
// The year-end closing of the journal up to a date, for one scope: the
// checks of the parameters, the vínculo code handed to the procedure, the
// run (closing procedure, bank-account totals and the record of the last
// closing in FINAL, all or nothing) and the banner read from FINAL.

#include "common/Mensagens.h"
#include "common/Trabalho.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Connection; }

namespace fechamento {

// Scope codes, also the procedure's argument and FINAL.TIPO (4 is not used).
enum Escopo { Consolidado = 1, Direta = 2, Indireta = 3, Entidade = 5, GrupoEntidade = 6 };

struct Parametros {
    QString data;          // as typed, "dd/mm/yyyy"
    int escopo = Consolidado;
    bool porVinculo = false; // scope 3 by vínculo group and code; else by group only
    QString vinGrupo;      // as typed (scope 3)
    QString vinCodigo;     // as typed (scope 3 by vínculo)
    QString entidade;      // entity or entity-group code as typed (scopes 5 and 6)
};

// The field a refusal sends the user back to.
enum class Campo { Nenhum, Data, Entidade };

// Outcome of the checks: accepted (no message), or refused with its message
// and the field to return to.
struct Conferencia {
    mensagens::Lista mensagens;
    Campo foco = Campo::Nenhum;
    bool aceita() const { return mensagens.vazia(); }
};

// The checks before any database work, in order; the first that fails is
// the refusal.
Conferencia confere(const Parametros& p);

// The checks against the year's database, as the window's look-ups make
// them: the date inside the fiscal year (CADCLI.MEXER), the entity, entity
// group or vínculo present. For the batch, where no look-up ran.
Conferencia confereNaBase(db::Connection& c, const Parametros& p);

// The code of the typed vínculo group (or of the first group when none is
// typed) unless a code is typed; `anterior` when the group has no code.
QString codigoVinculo(db::Connection& c, const QString& grupo, const QString& codigoDigitado, const QString& anterior);

// The three statements that recompute the bank-account totals of the scope.
QStringList comandosContasBancarias(int escopo, const QString& entidade);

// The closing as one job (common/Trabalho) alone on the whole journal of the
// year (trabalho::chavesDiario): the scope's earlier closing lines removed,
// the procedure, the bank-account totals and the FINAL row, the last closing,
// commit together or not at all. A refused procedure leaves journal, chart,
// bank accounts and FINAL as they were and says so in the result. The books
// check runs afterwards on [1 January, the date]. `codigo` is the vínculo
// code from codigoVinculo; the percent done goes to `progresso.feitos`.
trabalho::Resultado executa(db::Connection& c, const Parametros& p, const QString& codigo, const trabalho::Progresso& progresso = {});

// The closing's lines of the scope (kinds 35 and 36), as a condition on CONDIA_TCE.
QString condicaoEscopo(const Parametros& p, const QString& codigo);

// "Diário está finalizado em ..." for a FINAL row.
QString textoFaixa(int tipo, const QString& data, const QString& vinGrupo, const QString& vinCodigo);
// The banner of the last closing; empty when there is none or FINAL cannot be read.
QString faixa(db::Connection& c);

// What the database said, without the engine's trace (the exception's
// number and name, the "At procedure ... line:" lines).
QString palavrasDoBanco(const QString& erro);
// Heads the message of a failed run, followed by the database's text.
QString mensagemErro(const QString& erro);
QString mensagemConcluido(const QString& data);

} // namespace fechamento
