#pragma once
// The opening checks: bank accounts and extra-budget fichas that lack a
// valid chart account, written to the error file "erroini.txt" of the
// year's data directory.

#include "common/Mensagens.h"
#include "common/Verificacoes.h"

namespace db { class Connection; }

namespace conferenciaabertura {

// "erroini.txt" in the year's data directory.
QString arquivoErros();

// The checks in the order of the file: five sections of missing and
// unmatched links, then four framed lists of links to accounts the chart
// lacks and of misclassified current accounts.
QList<verificacoes::Verificacao> verificacoesAbertura();

struct ResultadoConferencia {
    bool encontrou = false;     // something to solve: the file holds it
    QString falha;              // why the checks could not run, or the file's failure
    QString falhaArquivo;       // the file could not be rewritten: the message (the old file stays)
    mensagens::Lista mensagens; // the warning for the user when something was found
    bool ok() const { return !encontrou && falha.isEmpty(); }
};

// Runs the checks in one snapshot and rewrites the file, or deletes it when
// the run ended and found nothing; a file that could not be written keeps
// the old one.
ResultadoConferencia conferencia(db::Connection& year, const QString& arquivo);

} // namespace conferenciaabertura
