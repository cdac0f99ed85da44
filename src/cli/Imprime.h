#pragma once
// diario-cli imprime: the journal, its rascunhos and the ledger written to
// a file through the same report definitions as the screens.

#include <QStringList>
#include <atomic>

namespace cli {

// Set by Ctrl-C; the layout and the PDF stop at the next page.
extern std::atomic_bool pararPedido;

QString ajudaImprime();
// args: everything after "imprime". Returns the exit code: 0 done, 1 done
// with findings (a vínculo not in the tables), 2 failed.
int imprime(const QStringList& args);

} // namespace cli
