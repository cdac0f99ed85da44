/*
 * Runs the program under test as child processes for several workstations at once, driven by Qt's
 * event loop instead of blocking waits. A private runner keeps one slot per workstation. It asks a
 * supplier callback for that slot's next request, starts it after the request's delay, records
 * exit code, signal, output and duration, passes them to a completion callback and asks again. Its
 * loop quits once no slot has work. A 50 ms watchdog kills each run that passes the deadline
 * computed at its start. Three entry points use it: each request once in parallel, one run stopped
 * at a named point, and a soak bounded by time and count.
 */
#include "Estacoes.h"

#include "Programa.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <vector>

namespace testing {

namespace {

// Runs one process per workstation at a time, driven by the event loop: when
// one ends the next of that workstation starts, until `proximo` has none.
class Corredor {
public:
    using Proximo = std::function<std::optional<Pedido>(int estacao)>;
    using AoTerminar = std::function<void(int estacao, const Rodada&)>;

    Corredor(QString programa, int estacoes, Proximo proximo, AoTerminar aoTerminar)
        : m_programa(std::move(programa)), m_proximo(std::move(proximo)), m_aoTerminar(std::move(aoTerminar))
    {
        // Slots live on the heap so the timers captured by the connections keep their addresses.
        // Each single-shot timer starts its own slot's run.
        for (int i = 0; i < estacoes; ++i) {
            m_vagas.push_back(std::make_unique<Vaga>());
            Vaga& v = *m_vagas.back();
            v.espera.setSingleShot(true);
            QObject::connect(&v.espera, &QTimer::timeout, [this, i] { inicia(i); });
        }
    }

    // `prazo(inicioMs)`: the moment (from the start) a run started at inicioMs is killed.
    void executa(const std::function<qint64(qint64)>& prazo)
    {
        m_prazo = prazo;
        m_relogio.start();
        // All slots are scheduled first. The loop is entered only if some slot got work, because
        // the quit in agenda has already happened when none did and would not end a later exec.
        for (int i = 0; i < int(m_vagas.size()); ++i)
            agenda(i);
        QTimer vigia; // kills the runs past their bound
        QObject::connect(&vigia, &QTimer::timeout, [this] {
            for (const auto& v : m_vagas)
                if (v->processo && v->processo->state() != QProcess::NotRunning && m_relogio.elapsed() >= v->prazoMs) {
                    // Marking the run as timed out keeps termina from recording the kill as a
                    // crash signal.
                    v->rodada.esgotado = true;
                    v->processo->kill();
                }
        });
        vigia.start(50);
        if (ativas() > 0)
            m_laco.exec();
    }

private:
    struct Vaga {
        QTimer espera; // the delay before a start
        Pedido pendente;
        std::unique_ptr<QProcess> processo;
        Rodada rodada;
        qint64 prazoMs = 0;
        bool ativa = false;
    };

    int ativas() const
    {
        int n = 0;
        for (const auto& v : m_vagas)
            n += v->ativa ? 1 : 0;
        return n;
    }

    void agenda(int i)
    {
        Vaga& v = *m_vagas[size_t(i)];
        std::optional<Pedido> p = m_proximo(i);
        // A slot whose supplier returns nothing goes idle, and the last slot to go idle quits the
        // loop. A negative delay is treated as 0.
        v.ativa = p.has_value();
        if (!p) {
            if (ativas() == 0)
                m_laco.quit();
            return;
        }
        v.pendente = *p;
        v.espera.start(std::max(0, p->atrasoMs));
    }

    void inicia(int i)
    {
        // finished processes go here, outside their own signals: their pipes
        // would otherwise run the harness out of file descriptors on a long soak
        m_terminados.clear();
        Vaga& v = *m_vagas[size_t(i)];
        v.rodada = Rodada{};
        v.rodada.inicioMs = m_relogio.elapsed();
        // The deadline is computed once, from the moment this run starts.
        v.prazoMs = m_prazo(v.rodada.inicioMs);
        v.processo = std::make_unique<QProcess>();
        QProcess& p = *v.processo;
        // An empty environment is replaced by ambienteSemTela().
        p.setProcessEnvironment(v.pendente.ambiente.isEmpty() ? ambienteSemTela() : v.pendente.ambiente);
        // a harness killed on its time-out takes its workstations along
        p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        QObject::connect(&p, &QProcess::finished, [this, i](int, QProcess::ExitStatus) { termina(i); });
        QObject::connect(&p, &QProcess::errorOccurred, [this, i](QProcess::ProcessError e) {
            // A process that fails to start does not emit finished, so the run is closed here and
            // marked as not started.
            if (e == QProcess::FailedToStart) {
                m_vagas[size_t(i)]->rodada.naoIniciou = true;
                termina(i);
            }
        });
        p.start(m_programa, v.pendente.args);
    }

    void termina(int i)
    {
        Vaga& v = *m_vagas[size_t(i)];
        QProcess& p = *v.processo;
        Rodada& r = v.rodada;
        r.duracaoMs = m_relogio.elapsed() - r.inicioMs;
        // A timed-out run keeps neither an exit code nor a signal. A run that never started has no
        // output.
        if (!r.naoIniciou) {
            // after a crash Qt reports the signal as the exit code
            if (p.exitStatus() == QProcess::NormalExit)
                r.codigo = p.exitCode();
            else if (!r.esgotado)
                r.sinal = p.exitCode();
            r.saida = QString::fromUtf8(p.readAllStandardOutput());
            r.erros = QString::fromUtf8(p.readAllStandardError());
        }
        // The callback runs before agenda, because agenda's supplier can overwrite state that the
        // callback reads, such as the soak's command index.
        m_aoTerminar(i, r);
        // we are inside the process's own signal: it goes with the runner
        m_terminados.push_back(std::move(v.processo));
        agenda(i);
    }

    QString m_programa;
    Proximo m_proximo;
    AoTerminar m_aoTerminar;
    std::function<qint64(qint64)> m_prazo;
    std::vector<std::unique_ptr<Vaga>> m_vagas;
    std::vector<std::unique_ptr<QProcess>> m_terminados;
    QElapsedTimer m_relogio;
    QEventLoop m_laco;
};

} // namespace

QList<Rodada> executaJuntas(const QString& programa, const QList<Pedido>& pedidos, int limiteMs)
{
    // One slot per request, each handed out once through its flag. The deadline ignores the start
    // time, so limiteMs is counted from the runner's start, and results keep the requests' order.
    QList<Rodada> rodadas(pedidos.size());
    std::vector<bool> dado(size_t(pedidos.size()), false);
    Corredor c(
        programa, int(pedidos.size()),
        [&](int i) -> std::optional<Pedido> {
            if (dado[size_t(i)])
                return std::nullopt;
            dado[size_t(i)] = true;
            return pedidos[i];
        },
        [&](int i, const Rodada& r) { rodadas[i] = r; });
    c.executa([limiteMs](qint64) { return qint64(limiteMs); });
    return rodadas;
}

Rodada executaAtePonto(const QString& programa, Pedido pedido, const QString& ponto, int limiteMs)
{
    // The base environment is filled in before the stop point is added, since a non-empty
    // environment is never replaced by ambienteSemTela().
    if (pedido.ambiente.isEmpty())
        pedido.ambiente = ambienteSemTela();
    pedido.ambiente.insert(QStringLiteral("DIARIO_TESTE_PARADA"), ponto);
    return executaJuntas(programa, {pedido}, limiteMs).constFirst();
}

// Each workstation cycles through its own commands: with three commands and a maximum of 7 it runs
// indices 0,1,2,0,1,2,0. The time bound is checked only when choosing the next run, so the last
// run may end after it. A workstation with an empty list stays idle.
void executaEmLaco(const QString& programa, const QList<Estacao>& estacoes, qint64 duracaoMs, int maximo, int limiteMs,
                   const std::function<void(int estacao, int indice, const Rodada&)>& aoTerminar)
{
    QElapsedTimer relogio;
    relogio.start();
    std::vector<int> feitas(size_t(estacoes.size()), 0);
    std::vector<int> indice(size_t(estacoes.size()), -1);
    Corredor c(
        programa, int(estacoes.size()),
        [&](int e) -> std::optional<Pedido> {
            const QList<Pedido>& lista = estacoes[e].comandos;
            if (lista.isEmpty() || feitas[size_t(e)] >= maximo || relogio.elapsed() >= duracaoMs)
                return std::nullopt;
            // Remembers which command this workstation is running, so the completion callback can
            // report its index.
            indice[size_t(e)] = feitas[size_t(e)]++ % int(lista.size());
            return lista[indice[size_t(e)]];
        },
        [&](int e, const Rodada& r) { aoTerminar(e, indice[size_t(e)], r); });
    // Each run gets limiteMs from its own start.
    c.executa([limiteMs](qint64 inicio) { return inicio + limiteMs; });
}

} // namespace testing
