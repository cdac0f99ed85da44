#pragma once
// The batch commands on the events table, as functions of their arguments:
//   eventos imprime (--pdf F | --xlsx F | --html DIR | --txt F)
//   eventos confere --de DD/MM/AAAA --ate DD/MM/AAAA [--evento NNN]
// Results go to `saida`, messages to `erros`; the value is the exit code
// (0 done, 1 done with findings, 2 failed).

#include <QStringList>
#include <QTextStream>

namespace db { class Connection; }

namespace eventoscmd {

int imprime(db::Connection& eventos, db::Connection& ano, const QStringList& args, QTextStream& saida, QTextStream& erros);
int confere(db::Connection& eventos, db::Connection& ano, const QStringList& args, QTextStream& saida, QTextStream& erros);

} // namespace eventoscmd
