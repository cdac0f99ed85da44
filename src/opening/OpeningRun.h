#pragma once
// The automatic opening of a fiscal year: current-account balances (kind 1),
// the lines of the opening events (kind 2), the chart reload from the audit
// court's unified chart and the opening checks. The journal lines of a run
// are written all or nothing.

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
};

struct Resultado {
    bool recusado = false;   // a confirmation was answered No: nothing changed
    bool concluido = false;  // every chosen step ran ("LANÇAMENTOS EFETUADOS!")
    bool falhou = false;     // some step ended with "Erro"
    bool problemas = false;  // the checks found something (the error file holds it)
    QString erro;            // the failure that stopped the run, already shown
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

    // Kind-1 (or kind-2) lines already in the journal.
    bool existemLinhas(int ie);
    // Opens the journal buffer (and resets the line counter).
    void abreBuffer();

    Resultado executa(const Opcoes& opcoes);

    // Steps, each on the open buffer inside the run's transaction.
    void lancaSaldos(EscritorDiario& w);
    // false when an error ended the step (lines written before it stay).
    bool lancaEventos(EscritorDiario& w);
    // Reloads the chart from the audit court's unified chart; false on failure (its message shown).
    static bool atualizaPlano(data::Tdm& dm);

    // The run's journal lines; a refused line undoes the whole opening.
    escritordiario::Escritor diario;
    // Hears the lines written without account and the refused ones as they
    // come; when unset they are shown as boxes.
    std::function<void(const mensagens::Mensagem&)> onMensagemDiario;

private:
    void passo(Passo p, bool ok, Resultado& r);
    data::Tdm& m_dm;
};

} // namespace abertura
