#pragma once
// The year-end closing of the journal up to a date, for one scope: the
// checks of the parameters, the vínculo code handed to the procedure, the
// run (closing procedure and bank-account totals, all or nothing), the
// record of the last closing in FINAL and the banner read from it.

#include "common/Mensagens.h"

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

// Runs the closing procedure and the bank-account totals in a transaction of
// its own and commits. On any failure everything is rolled back and the
// database's error is thrown: journal, chart and bank accounts stay as they
// were. Refused (db::DbError) while another transaction is open on `c`.
// `codigo` is the vínculo code from codigoVinculo. `etapa` hears the percent done.
void executa(db::Connection& c, const Parametros& p, const QString& codigo, const std::function<void(int)>& etapa = {});

// Keeps the last closing as the one row of FINAL, checking and repairing
// the table first; the row is written even when the repair fails, whose
// error is thrown afterwards.
void registra(db::Connection& c, const Parametros& p);

// "Diário está finalizado em ..." for a FINAL row.
QString textoFaixa(int tipo, const QString& data, const QString& vinGrupo, const QString& vinCodigo);
// The banner of the last closing; empty when there is none or FINAL cannot be read.
QString faixa(db::Connection& c);

// Heads the message of a failed run, followed by the database's text.
QString mensagemErro(const QString& erro);
QString mensagemConcluido(const QString& data);

} // namespace fechamento
