#pragma once
// The opening checks: bank accounts and extra-budget fichas that lack a
// valid chart account, written to the error file "erroini.txt" of the
// year's data directory.

#include "common/Mensagens.h"
#include "common/Trabalho.h"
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
    // why the checks could not run or the file could not be written (never
    // findings then), when that happened
    QString falha;
    QString falhaArquivo;       // the file could not be rewritten: why (the old file stays)
    mensagens::Lista mensagens; // the warning for the user when something was found
    bool ok() const { return !encontrou && falha.isEmpty(); }
};

// Runs the checks in one snapshot, then rewrites the file, or deletes it
// when nothing was found.
ResultadoConferencia conferencia(db::Connection& year, const QString& arquivo);

// The checks as a job of their own (key kChave): done, done with findings
// (ComAchados), or failed with the reason as its message (the file not
// written among them).
inline const QString kChave = QStringLiteral("ERROINI");
trabalho::Resultado executa(db::Connection& year, const QString& arquivo, const trabalho::Progresso& p = {});

} // namespace conferenciaabertura
