#pragma once
// The journals' line numbers (SEQ of CONDIA_TCE and CONDIA): taken from one
// generator per journal inside the writing transaction, so two writers - two
// jobs, two workstations, a job and a manual line - never share a number. A
// number taken by a unit of work that is then undone is not given again.

#include <QString>

namespace db { class Connection; }

namespace numeracao {

// The first of `n` consecutive numbers reserved for lines of `tabela`
// ("CONDIA_TCE" or "CONDIA"). Refused outside a transaction.
qint64 reserva(db::Connection& c, const QString& tabela, int n = 1);

// Moves the generator past the highest number the journal holds (lines
// written before the generator existed, or by another program).
void acompanha(db::Connection& c, const QString& tabela);

} // namespace numeracao
