#pragma once
// The automatic opening of a fiscal year, as jobs of common/Trabalho:
//   - the journal steps, current-account balances (kind 1) and the lines of
//     the opening events (kind 2), one job alone on the opening
//     (trabalho::kAbertura) and dated 1 January: every source row is read and
//     checked before anything is deleted, and the lines are written all or
//     nothing, asking first when the year is closed;
//   - the chart reload from the audit court's unified chart, a job of its
//     own (kChavePlano);
//   - the opening checks and erroini.txt, another (OpeningChecks).

#include "common/Mensagens.h"
#include "common/Trabalho.h"
#include "journal/EscritorDiario.h"

#include <QDate>
#include <functional>

namespace data { class Tdm; }

namespace abertura {

enum class Passo { Saldos, Eventos, Plano, Conferencia };

struct Opcoes {
    bool saldos = true;      // check1
    bool eventos = true;     // Check2
    bool plano = false;      // Check5
    bool conferencia = true; // Check4
    // Kind-1 lines already in the journal are redone, and manual opening
    // lines go with them: the user's answer to the two questions of
    // `perguntasReinicializacao`. Without it such a run changes nothing.
    bool reinicializar = false;
    // The batch's answer when the year is closed (--refazer-encerramento).
    bool refazerEncerramento = false;
};

// What the user is asked, in order, before a run with balances or events
// when kind-1 lines exist (title "Continua?", No preselected).
inline const QString kTituloPergunta = QStringLiteral("Continua?");
QStringList perguntasReinicializacao();

// The chart reload's lock key.
inline const QString kChavePlano = QStringLiteral("PLANO");

struct Resultado {
    bool recusado = false;   // kind-1 lines exist and `reinicializar` was not given: nothing changed, no job ran
    bool concluido = false;  // every chosen step ran ("LANÇAMENTOS EFETUADOS!")
    bool falhou = false;     // some step ended with "Erro"
    bool problemas = false;  // the checks found something (the error file holds it)
    mensagens::Lista mensagens;           // every job's, in the order they came
    QList<trabalho::Resultado> trabalhos; // the jobs run, in order
    // diario-cli's exit code: 2 when nothing ran or a job was refused or
    // failed, 1 when the checks found something, else 0.
    int codigoSaida() const;
};

// The opening's lines as the journal writer takes them: dated 1 January,
// in the run's print block.
struct EscritorDiario {
    escritordiario::Escritor& escritor;
    QDate data;   // 1 January of the year
    int bloco = 1;
    // Nothing for a zero amount. An account missing from the chart (as
    // is: no fallback) is reported and the line is written without account.
    void salva_condia(const QString& vingrupo, const QString& vincodigo, const QString& conta, const QString& historico,
                      const QString& lado, int ie, double valor, const QString& evento, const QString& grupo, const QVariant& ug);
};

class OpeningRun {
public:
    explicit OpeningRun(data::Tdm& dm);

    // Told when a step ends: true "OK", false "Erro".
    std::function<void(Passo, bool ok)> onPasso;
    // Told when a job ended, after its steps' results (the batch prints its
    // summary, the window the books check).
    std::function<void(const trabalho::Resultado&)> onTrabalho;

    // Kind-1 (or kind-2) lines already in the journal.
    bool existemLinhas(int ie);
    // Opens the journal buffer (each run opens it again).
    void abreBuffer();

    // The chosen steps, one job after the other; a journal step or a chart
    // reload that did not end well ends the run. Messages reach
    // `p.mensagem` as they come; questions go to `p.pergunta`.
    Resultado executa(const Opcoes& opcoes, const trabalho::Progresso& p = {});

    // The journal steps as one job.
    trabalho::Resultado lancaDiario(const Opcoes& opcoes, const trabalho::Progresso& p = {});
    // The chart reload as one job; the data module's chart is read again after it.
    static trabalho::Resultado atualizaPlano(data::Tdm& dm, const trabalho::Progresso& p = {});

    // The run's journal lines; a refused line undoes the whole opening.
    escritordiario::Escritor diario;

private:
    trabalho::Fim lancaDiario(trabalho::Execucao& ex, const Opcoes& opcoes, const QDate& dia);
    // The lines of each step into the writer's buffer, nothing written yet.
    void leSaldos(EscritorDiario& w, trabalho::Execucao& ex, const QString& substituidas);
    // False when the user asked to stop; a row that cannot be written is
    // told in `recusas` (event, group and row) and left out.
    bool leEventos(EscritorDiario& w, trabalho::Execucao& ex, QStringList& recusas, long& totalRecusas);
    void passo(Passo p, bool ok, Resultado& r);
    data::Tdm& m_dm;
};

} // namespace abertura
