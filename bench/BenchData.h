#pragma once
// The benchmarks' large year: a demo installation with the routine events'
// journal lines written server-side, built once in a directory.

#include "demo/Demo.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db { class Connection; }

namespace bench {
long residentKb(const char* key);
// Processor seconds of the whole process, the embedded server's threads included.
double processorSeconds();
// Seconds to fetch every row of `sql` through the bare client library, no
// conversions; the row count in `rows` when given.
double bareFetch(db::Connection& c, const QString& sql, int* rows = nullptr);
// The demo installation of `tamanho` without findings, created in `dir`
// (progress and time on stdout) when it is not there yet; `criada` says
// whether it was.
demo::Paths instalacao(const QString& dir, int tamanho, bool* criada = nullptr);
// Builds the installation in `dir` when it is not there yet, with the
// routine events' journal lines written server-side.
demo::Paths year(const QString& dir, int tamanho);
// "[DIR] [--tamanho N]" of the benchmarks' command lines.
void args(const QStringList& args, QString& dir, int& tamanho);
// An open connection to the year database as the module's user.
std::unique_ptr<db::Connection> connectYear(const demo::Paths& p);
} // namespace bench
