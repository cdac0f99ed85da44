#pragma once
// The one way a job that writes runs: the opening, the routine generation,
// the automatic entries, the incorporation, the closing, the journal checks,
// the verification, the opening checks and the unpaid commitments' writes.
//
// A job declares its scope (what it is, the keys it locks, the journal period
// it writes) and hands its work to `executa`, which
//   - takes the scope's keys as rows of TRAVA_TRABALHO in a no-wait
//     transaction of an attachment of its own, held to the end of the run:
//     a second job on an overlapping scope, on any workstation, is refused at
//     once with the name, workstation and start of the one running; the
//     engine frees the rows when the process dies;
//   - records the run in EXECUCOES (start, then end and result);
//   - asks before writing inside a closed period and clears the closing's
//     claim (its lines and FINAL) in the job's transaction;
//   - runs the work in ONE transaction of the year's connection: everything
//     the job deletes and writes commits together, or nothing does (a
//     failure, a stop, a lost connection, a killed process);
//   - runs the books check on the job's period after the commit, when the
//     caller gave one, and puts its outcome in the result.
// Files the job writes go through text::gravaArquivo after the commit: they
// replace the old ones only once every write and the flush succeeded.

#include "common/Mensagens.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db { class Connection; }

namespace trabalho {

// How a run ended.
enum class Fim {
    Concluido,    // done, nothing to point out
    ComAchados,   // done, with findings or lines the user must look at
    Recusado,     // refused before it changed anything (a check, another job, the user's No)
    Falhou,       // failed: everything undone
    Interrompido, // stopped by the user: everything undone
};
// "concluído", "com achados", "recusado", "falhou", "interrompido": EXECUCOES.RESULTADO.
QString textoFim(Fim f);

// Lines and their sums.
struct Somas {
    long linhas = 0;
    double debito = 0;
    double credito = 0;
    void soma(double d, double c)
    {
        ++linhas;
        debito += d;
        credito += c;
    }
};

struct Resultado {
    Fim fim = Fim::Recusado;
    Somas excluidas;           // lines the job deleted (committed or not, see fim)
    Somas gravadas;            // lines the job wrote
    long semConta = 0;         // lines written without account
    long recusadas = 0;        // lines the database refused (and the job left out)
    mensagens::Lista mensagens;
    // The books check after the run: "Livros conferidos: sem divergências" or
    // a heading and the findings' lines; empty when it did not run.
    QStringList conferencia;
    bool conferenciaComAchados = false;
    QDate encerramentoRemovido; // the closing whose claim the run cleared
    qint64 execucao = 0;        // the run's row in EXECUCOES
    // diario-cli's exit code: 0 done, 1 done with findings, 2 refused, failed or stopped.
    int codigoSaida() const;
    bool alterou() const { return fim == Fim::Concluido || fim == Fim::ComAchados; }
};

// How a job talks to the window or the batch. Every member may be empty.
struct Progresso {
    std::function<void(int maximo)> maximo;
    std::function<void(int feitos)> feitos;
    std::function<void(const QString&)> etapa;       // one text per step, group or asset
    std::function<void(const mensagens::Mensagem&)> mensagem; // each message as it comes
    std::function<bool()> parar;                     // asked between rows and steps
    // A question whose answer changes the run; No is preselected. Absent: No.
    std::function<bool(const QString& titulo, const QString& texto)> pergunta;
    // The books check on the journal between two dates (null: open), as
    // finding lines (empty: no findings). Given by the program, which knows
    // the check; absent: not run.
    std::function<QStringList(db::Connection&, const QDate& de, const QDate& ate)> confereLivros;
};

struct Escopo {
    QString trabalho;     // "Lançamento de rotina"
    QString descricao;    // "01/01/2008 a 31/01/2008, todos os eventos"
    QStringList chaves;   // the keys it locks (see chaves*)
    // The journal (CONDIA_TCE) period the job writes; null when it writes no
    // journal line there. Writing inside a closed period asks first.
    QDate de, ate;
    // The batch's answer to that question (--refazer-encerramento).
    bool refazerEncerramento = false;
    // The job is the closing, which replaces the closing it finds: nothing is
    // asked nor cleared for it, and the books check runs on [de, ate].
    bool substituiEncerramento = false;
    // The books check on [de, ate] after the commit.
    bool confere = true;
};

// Lock keys. Two scopes overlap when they share a key.
// Months of an area: "ROTINA:200801", ... for each month of [de, ate].
QStringList chavesMeses(const QString& area, const QDate& de, const QDate& ate);
// Every key a job of the year's journal can take: the closing reads it all.
QStringList chavesDiario(int ano);
// Areas of the journal.
inline const QString kAbertura = QStringLiteral("ABERTURA");       // kinds 1 and 2
inline const QString kRotina = QStringLiteral("ROTINA");           // routine kinds, by month
inline const QString kIncorporacao = QStringLiteral("INCORPORACAO"); // kinds 37 and 38
inline const QString kEncerramento = QStringLiteral("ENCERRAMENTO"); // kinds 35, 36 and FINAL

// What a job's work is given.
class Execucao {
public:
    db::Connection& conexao() { return m_conexao; }
    mensagens::Lista& mensagens() { return m_res.mensagens; }
    const Progresso& progresso() const { return m_progresso; }
    const Escopo& escopo() const { return m_escopo; }

    // Deletes the rows of `tabela` (a journal) matching `onde`, counting the
    // lines and their sums first.
    Somas exclui(const QString& tabela, const QString& onde);
    // Lines written, as the job counts them.
    void gravou(const Somas& s);
    void gravou(double debito, double credito) { m_res.gravadas.soma(debito, credito); }
    void semConta(long n) { m_res.semConta += n; }
    void recusadas(long n) { m_res.recusadas += n; }

    // The user asked to stop (the run is then undone).
    bool parar();
    // A question, No by default.
    bool pergunta(const QString& titulo, const QString& texto);

    // A point of the run that a test may stop a process at (see ponto()).
    void ponto(const char* nome);

    // Savepoints: the work of a step that the user may skip.
    void marca(const QString& nome);
    void voltaPara(const QString& nome);
    void libera(const QString& nome);

private:
    friend Resultado executa(db::Connection&, const Escopo&, const Progresso&, const std::function<Fim(Execucao&)>&);
    Execucao(db::Connection& c, const Escopo& e, const Progresso& p, Resultado& r)
        : m_conexao(c), m_escopo(e), m_progresso(p), m_res(r) {}
    db::Connection& m_conexao;
    const Escopo& m_escopo;
    const Progresso& m_progresso;
    Resultado& m_res;
    bool m_parado = false;
};

// Runs `trabalho` on the year's connection `ano` (no transaction may be open
// there). Its return is how it ended: Concluido and ComAchados commit,
// Recusado and Interrompido roll back; an exception rolls back and ends the
// run as Falhou with the exception's text ("Nada foi alterado." follows).
// Messages reach `p.mensagem` as they come and are in the result.
Resultado executa(db::Connection& ano, const Escopo& e, const Progresso& p, const std::function<Fim(Execucao&)>& trabalho);

// A result refused before the job ran (a check of its values).
Resultado recusado(const mensagens::Lista& mensagens);

// When the environment variable DIARIO_TESTE_PARADA names `nome`, the process
// kills itself (SIGKILL) here: how tests show what a kill at that point leaves.
void ponto(const char* nome);

// The record of runs, newest first.
struct Registro {
    qint64 id = 0;
    QString trabalho, escopo, usuario, estacao, resultado, mensagem, conferencia;
    QDateTime inicio, fim;
    long excluidas = 0, gravadas = 0;
    double exclDebito = 0, exclCredito = 0, gravDebito = 0, gravCredito = 0;
};
QList<Registro> registros(db::Connection& ano, int limite = 500);

} // namespace trabalho
