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

// The journal records a finding line points at: the record numbers (`SEQ`)
// of the first and the last line concerned; 0 when it points at none.
struct Registros {
    qint64 de = 0;
    qint64 ate = 0;
    bool vazio() const { return de == 0 && ate == 0; }
    bool operator==(const Registros&) const = default;
};

// Where a computed check writes its lines as it finds them: what it wrote
// stays when it fails halfway.
class Saida {
public:
    void acrescenta(const QString& linha, Registros r = {});
    // `linha` unless a line with exactly that text was written already.
    void cabecalho(const QString& linha);
    const QStringList& linhas() const { return m_linhas; }
    const QList<Registros>& registros() const { return m_registros; }
private:
    QStringList m_linhas;
    QList<Registros> m_registros;
};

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
    // A check that is more than one statement's rows (runs of lines walked,
    // sums compared): it reads through the run's snapshot and writes its
    // lines itself; `sql` and `linhas` are then not used.
    std::function<void(db::Connection&, Saida&)> calcula;
};

// What a failing check does to the run.
enum class AoFalhar {
    Interrompe, // the run stops; the failing check leaves no findings
    Continua,   // the check keeps what it wrote and the next one runs
};

struct Resultado {
    // The finding lines of each check that ran, in the table's order (empty:
    // nothing found). A failure stops the run: the checks after it have none.
    QList<QStringList> achados;
    // The records each finding line points at, shaped as `achados`.
    QList<QList<Registros>> registros;
    // Per check that ran: the database's text of its failure, or empty
    // (only AoFalhar::Continua runs a check after a failing one).
    QStringList falhas;
    QString falha; // the database's text of what stopped the run
    bool encontrou() const;
    bool ok() const { return !encontrou() && falha.isEmpty(); }
    // Of the check at `i`: 0 found nothing, 1 found something, -1 failed.
    int codigo(int i) const;
};

// Runs the table's checks in order inside one read-only snapshot on `conn`
// (joining a transaction already active there). Never throws: a failure
// ends the run in `falha`, keeping what the checks before it found.
// `aoConcluir` hears the index of each check as it ends, with the result so far.
Resultado executa(db::Connection& conn, const QList<Verificacao>& tabela, AoFalhar modo = AoFalhar::Interrompe,
                  const std::function<void(int, const Resultado&)>& aoConcluir = {});

// A column of the current row as the lines show it: dates as dd/mm/yyyy
// (with the time when there is one), null as empty text.
QString campo(const db::Query& q, const QString& coluna);

// The framed text of the checks that found something, in the table's order.
QStringList texto(const QList<Verificacao>& tabela, const Resultado& r);

// Writes `linhas` to `arquivo` in Windows-1252 with CR LF (an empty list
// leaves an empty file), in place of the old file only once all of it is on
// disk; false with the message for the user in `erro`, the old file kept.
bool grava(const QString& arquivo, const QStringList& linhas, QString* erro = nullptr);

} // namespace verificacoes
