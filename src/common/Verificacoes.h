#pragma once
// Checks as data: each check is a statement whose rows become finding lines,
// framed in the error file with its heading and its solution. A run reads
// every check of a table through one read-only snapshot, so the findings
// agree with one another while other workstations keep writing.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Connection; class Query; }

namespace verificacoes {

// How a check that found something is framed in the text.
enum class Estilo {
    // the heading, the findings and the solution, one line each
    Linhas,
    // an empty line, the "PROBLEMA" banner, the heading, a rule of 57
    // dashes, the findings, the solution
    Secao,
    // a rule of `largura` dashes, the heading, a rule, the findings, a rule
    // and a line holding one blank (no solution)
    Moldura,
};

struct Verificacao {
    QStringList cabecalho;
    QString sql;
    // The finding lines of one row; none when the row is fine.
    std::function<QStringList(const db::Query&)> linhas;
    QStringList solucao;
    Estilo estilo = Estilo::Linhas;
    int largura = 0; // of a Moldura's rules
    int limite = 0;  // rows read at most; 0 reads them all
    // Lines after the rows were read, for a check that decides on all of
    // them (optional).
    std::function<QStringList()> fim;
};

struct Resultado {
    // The finding lines of each check that ran, in the table's order (empty:
    // nothing found). A failure stops the run: the checks after it have none.
    QList<QStringList> achados;
    QString falha; // the database's text of what stopped the run
    bool encontrou() const;
    bool ok() const { return !encontrou() && falha.isEmpty(); }
};

// Runs the table's checks in order inside one read-only snapshot on `conn`
// (joining a transaction already active there). Never throws: a failure
// ends the run in `falha`, keeping what the checks before it found.
Resultado executa(db::Connection& conn, const QList<Verificacao>& tabela);

// A column of the current row as the lines show it: dates as dd/mm/yyyy
// (with the time when there is one), null as empty text.
QString campo(const db::Query& q, const QString& coluna);

// The framed text of the checks that found something, in the table's order.
QStringList texto(const QList<Verificacao>& tabela, const Resultado& r);

// Writes `linhas` to `arquivo` in Windows-1252 with CR LF (an empty list
// leaves an empty file); false when the file cannot be written.
bool grava(const QString& arquivo, const QStringList& linhas);

} // namespace verificacoes
