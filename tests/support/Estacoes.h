#pragma once
// Several workstations at once: diario-cli processes started together (each
// with its own environment and an optional delay), waited for within a
// bound, each one's exit, stdout and stderr reported.

#include <QList>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

namespace testing {

struct Pedido {
    QStringList args;
    QProcessEnvironment ambiente; // empty: ambienteSemTela()
    int atrasoMs = 0;             // before this one starts
};

struct Rodada {
    int codigo = -1;       // the exit code when the program ended by itself
    int sinal = 0;         // the signal that ended it, else 0
    bool esgotado = false; // still running at the bound: killed by the harness
    bool naoIniciou = false;
    QString saida, erros;
    qint64 inicioMs = 0, duracaoMs = 0; // from the harness's start
    bool terminou() const { return !esgotado && !naoIniciou && sinal == 0; }
};

// The points at which the job runner kills its own process with SIGKILL
// when DIARIO_TESTE_PARADA names one.
inline constexpr const char* kParadas[] = {"bloqueado", "excluido", "gravando", "antes-commit"};

// Starts every request (each after its delay), waits for all of them for at
// most `limiteMs` from the start, kills whoever is left; one result per
// request, in order.
QList<Rodada> executaJuntas(const QString& programa, const QList<Pedido>& pedidos, int limiteMs);

// One request with DIARIO_TESTE_PARADA=`ponto`: the program dies by SIGKILL
// when the job reaches that point (sinal == SIGKILL).
Rodada executaAtePonto(const QString& programa, Pedido pedido, const QString& ponto, int limiteMs);

// The soak: each workstation runs its list over and over, one command after
// another, until `duracaoMs` has passed or it ran `maximo` commands; a run
// longer than `limiteMs` is killed. `aoTerminar(estacao, indice, rodada)`
// gets each finished run, `indice` into that workstation's list.
struct Estacao {
    QList<Pedido> comandos;
};
void executaEmLaco(const QString& programa, const QList<Estacao>& estacoes, qint64 duracaoMs, int maximo, int limiteMs,
                   const std::function<void(int estacao, int indice, const Rodada&)>& aoTerminar);

} // namespace testing
