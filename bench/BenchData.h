#pragma once
// The benchmarks' large year: a demo installation with the routine events'
// journal lines written server-side, built once in a directory.

#include "demo/Demo.h"

#include <QString>
#include <QStringList>

namespace bench {
long residentKb(const char* key);
// "[DIR] [--tamanho N]": the installation's directory and size.
struct Argumentos {
    QString dir;
    int tamanho;
};
Argumentos argumentos(const QStringList& args, const QString& dir, int tamanho);
// Builds the installation in `dir` when it is not there yet.
demo::Paths year(const QString& dir, int tamanho);
} // namespace bench
