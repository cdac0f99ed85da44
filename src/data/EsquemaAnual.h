#pragma once
// The schema steps the module runs on a year database at run time, for
// databases made before a table or column existed. Each asks the server's
// catalogue first and changes only what is missing; any configured user may
// run them (the year database grants the DDL rights to the role DIARIO).
// What is missing is added as a unit of work of its own, committed at once:
// a step that has something to add refuses to run inside an open transaction.

namespace db { class Connection; }

namespace data {

// CONDIA.AUTOMA; true when it had to be added.
bool garanteColunaAutoma(db::Connection& c);

// MOVBEM.INCORPA; true when it had to be added.
bool garanteColunaIncorpa(db::Connection& c);

// The one-row table FINAL with its five columns: created when missing,
// dropped and created again when it lacks TIPO, and granted to the role.
// True when it was (re)created.
bool garanteTabelaFinal(db::Connection& c);

// What the job runner (common/Trabalho) and the line numbering need: the lock
// table TRAVA_TRABALHO, the record of runs EXECUCOES with its generator and the
// generators of the journals' line numbers, these started after the highest
// number in use. Each missing object is made in a unit of work of its own;
// refused inside an open transaction. True when something was added.
bool garanteTrabalhos(db::Connection& c);

} // namespace data
