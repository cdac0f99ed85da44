#pragma once
// The benchmarks' large year: a demo installation with the routine events'
// journal lines written server-side, built once in a directory.

#include "demo/Demo.h"

#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace bench {
long residentKb(const char* key);
// "[DIR] [--tamanho N]" from the command line, with their defaults.
struct Args {
    QString dir;
    int tamanho;
};
Args args(const QStringList& arguments, const QString& dir, int tamanho);
// Seconds to fetch every row of `sql` through the bare client library, no conversions.
double bareFetch(db::Connection& c, const QString& sql);
// Builds the installation in `dir` when it is not there yet.
demo::Paths year(const QString& dir, int tamanho);
} // namespace bench
