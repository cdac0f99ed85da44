#pragma once
// The opening checks: bank accounts and extra-budget fichas that lack a
// valid chart account, written to the error file "erroini.txt" of the
// year's data directory.

#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace abertura {

// "erroini.txt" in the year's data directory.
QString arquivoErros();

// Appends the five sections of missing and unmatched links; true when it
// wrote one. Throws with the database's text when a query fails.
bool VerificaProblemas(db::Connection& year, QStringList& linhas);
// Appends the four sections of links to accounts the chart lacks or
// misclassified current accounts; true when it wrote one.
bool secoesConferencia(db::Connection& year, QStringList& linhas);

struct ResultadoConferencia {
    bool encontrou = false; // something to solve: the file holds it
    QString falha;          // why the checks could not run, when they could not
    bool ok() const { return !encontrou && falha.isEmpty(); }
};

// Runs both checks and rewrites the file, or deletes it when nothing was
// found. When problems were found the user is told through a message box.
ResultadoConferencia conferencia(db::Connection& year, const QString& arquivo);

} // namespace abertura
