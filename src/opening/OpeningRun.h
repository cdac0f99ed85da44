#pragma once
// The automatic opening of a fiscal year: current-account balances (kind 1),
// the lines of the opening events (kind 2), the chart reload from the audit
// court's unified chart and the opening checks. The journal lines of a run
// are written all or nothing.

#include "common/Mensagens.h"
#include "platform/db/ClientDataSet.h"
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
};

// What the user is asked, in order, before a run with balances or events
// when kind-1 lines exist (title "Continua?", No preselected).
inline const QString kTituloPergunta = QStringLiteral("Continua?");
QStringList perguntasReinicializacao();

struct Resultado {
    bool recusado = false;   // kind-1 lines exist and `reinicializar` was not given: nothing changed
    bool concluido = false;  // every chosen step ran ("LANÇAMENTOS EFETUADOS!")
    bool falhou = false;     // some step ended with "Erro"
    bool problemas = false;  // the checks found something (the error file holds it)
    QString erro;            // the failure that stopped the run, already told
    QString falhaArquivo;    // the error file could not be rewritten (the old one stays): the message
    mensagens::Lista mensagens; // what the user is told, in the order it came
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
    // Told each message of the run as it comes, so it reaches the user
    // between the steps' results (the result keeps them all too).
    std::function<void(const mensagens::Mensagem&)> onMensagem;

    // Kind-1 (or kind-2) lines already in the journal.
    bool existemLinhas(int ie);
    // Opens the journal buffer (and resets the line counter).
    void abreBuffer();

    Resultado executa(const Opcoes& opcoes);

    // Steps, each on the open buffer inside the run's transaction.
    void lancaSaldos(EscritorDiario& w, mensagens::Lista& mensagens);
    // The error that ended the step, naming the event and group, with the
    // database's text; empty when every group ran. The caller undoes the run.
    QString lancaEventos(EscritorDiario& w);
    // Reloads the chart from the audit court's unified chart; false on
    // failure. What the user is told, the failure too, goes to `mensagens`.
    static bool atualizaPlano(data::Tdm& dm, mensagens::Lista& mensagens);

    // The run's journal lines; a refused line undoes the whole opening.
    escritordiario::Escritor diario;

private:
    void passo(Passo p, bool ok, Resultado& r);
    data::Tdm& m_dm;
};

} // namespace abertura
