/*
 * Runs the routine generation from the command line. It turns the period and the optional filters
 * into a rotina::Pedido. It wires an Acompanhamento whose callbacks draw a one-line progress
 * display on a terminal stderr and print each group heading, then calls rotina::executa and prints
 * the totals on out. While the run lasts, PedidoDeParada routes SIGINT to a flag that the run
 * polls through ac.parar, and it restores the previous handler afterwards. An error thrown by the
 * run is printed after the progress line is cleared and gives exit code 2.
 */
#include "Rotina.h"

#include "journal/RoutineRun.h"
#include "platform/db/Connection.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <unistd.h>

namespace cli {

namespace {

// Written only by the signal handler and reset by each PedidoDeParada; atomic so the run's polling
// through ac.parar sees the handler's write.
std::atomic<bool> g_interrompido{false};

extern "C" void aoInterromper(int) { g_interrompido = true; }

// Ctrl-C asks the run to stop while this lives.
class PedidoDeParada {
public:
    PedidoDeParada()
    {
        // Cleared first so a Ctrl-C left over from an earlier run does not stop this one at once.
        g_interrompido = false;
        m_anterior = std::signal(SIGINT, aoInterromper);
    }
    // Puts back whatever handler was installed before this object, whether the run ends normally
    // or by an exception.
    ~PedidoDeParada() { std::signal(SIGINT, m_anterior); }
    // Not copyable: a copy's destructor would restore the saved handler a second time.
    PedidoDeParada(const PedidoDeParada&) = delete;
    PedidoDeParada& operator=(const PedidoDeParada&) = delete;

private:
    void (*m_anterior)(int) = SIG_DFL;
};

void escreve(std::FILE* f, const QString& texto)
{
    std::fputs(texto.toUtf8().constData(), f);
    // Flushed at once so progress written with a carriage return reaches the terminal while the
    // run is still busy.
    std::fflush(f);
}

} // namespace

QString ajudaRotina()
{
    return QStringLiteral(
        "Uso: diario-cli rotina --de DD/MM/AAAA --ate DD/MM/AAAA [--evento NNN] [--vinculo GGG[/CCC]] [--entidade N]\n"
        "Gera os lançamentos de rotina do período a partir da tabela de eventos.\n"
        "  --de, --ate    primeiro e último dia do período\n"
        "  --evento       só este evento (código de três dígitos); sem ele, todos\n"
        "  --vinculo      prefixo do grupo do vínculo e, depois da barra, do código\n"
        "  --entidade     só esta entidade (código completo)\n"
        "Ctrl-C interrompe depois do registro atual; as linhas do grupo em curso são gravadas.\n"
        "Saída: 0 concluído, 1 concluído com ocorrências ou interrompido, 2 recusado ou com erro.\n");
}

int rotina(data::Tdm& dm, const QStringList& args, std::FILE* out, std::FILE* err)
{
    QCommandLineParser p;
    const QCommandLineOption de(QStringLiteral("de"), QString(), QStringLiteral("data"));
    const QCommandLineOption ate(QStringLiteral("ate"), QString(), QStringLiteral("data"));
    const QCommandLineOption evento(QStringLiteral("evento"), QString(), QStringLiteral("codigo"));
    const QCommandLineOption vinculo(QStringLiteral("vinculo"), QString(), QStringLiteral("prefixos"));
    const QCommandLineOption entidade(QStringLiteral("entidade"), QString(), QStringLiteral("codigo"));
    p.addOptions({de, ate, evento, vinculo, entidade});
    // The parser skips its first element as the program name, hence the leading "rotina"; stray
    // positional arguments or a missing --de or --ate are refused with the help text and code 2.
    if (!p.parse(QStringList{QStringLiteral("rotina")} + args) || !p.positionalArguments().isEmpty() || !p.isSet(de) || !p.isSet(ate)) {
        escreve(err, (p.errorText().isEmpty() ? QString() : p.errorText() + QLatin1Char('\n')) + ajudaRotina());
        return 2;
    }
    rotina::Pedido pedido;
    pedido.de = p.value(de);
    pedido.ate = p.value(ate);
    if (p.isSet(evento)) {
        pedido.todosEventos = false;
        pedido.evento = p.value(evento).trimmed();
    }
    if (p.isSet(vinculo)) {
        pedido.todosVinculos = false;
        // For "001/02" the group is "001" and the code "02"; without a slash the code is empty.
        pedido.vinGrupo = p.value(vinculo).section(QLatin1Char('/'), 0, 0).trimmed();
        pedido.vinCodigo = p.value(vinculo).section(QLatin1Char('/'), 1).trimmed();
    }
    if (p.isSet(entidade)) {
        pedido.todasEntidades = false;
        pedido.entidade = p.value(entidade).trimmed();
    }

    // Progress is drawn only when stderr is a terminal, so redirected stderr holds just the group
    // lines and error messages.
    const bool terminal = isatty(fileno(err));
    int maximo = 0, feitos = 0;
    QString registro;
    QElapsedTimer relogio;
    // Redraws at most every 100 ms unless `ja` forces it; an unstarted clock counts as due, so the
    // first call always draws. "\r\033[K" returns to column 0 and erases the line before writing
    // [done/total] and the current record.
    auto mostra = [&](bool ja) {
        if (!terminal || (!ja && relogio.isValid() && relogio.elapsed() < 100))
            return;
        relogio.start();
        escreve(err, QStringLiteral("\r\033[K[%1/%2] %3").arg(feitos).arg(maximo).arg(registro));
    };
    // Erases the progress line, if one was ever drawn, before text that must stay on screen.
    auto fimDaLinha = [&] {
        if (terminal && relogio.isValid())
            escreve(err, QStringLiteral("\r\033[K"));
    };
    rotina::Acompanhamento ac;
    ac.maximo = [&](int m) { maximo = m; };
    ac.progresso = [&](int f) {
        feitos = f;
        mostra(true);
    };
    ac.grupo = [&](const QString& g) {
        fimDaLinha();
        escreve(err, g + QLatin1Char('\n'));
    };
    ac.posicao = [&](const rotina::Posicao& pos) {
        registro = rotina::textoRegistro(pos);
        // The first line of a record forces a redraw so each record shows at least once; later
        // lines follow the 100 ms limit.
        mostra(pos.linha == 0);
    };
    ac.parar = [] { return g_interrompido.load(); };

    // Installed only now, so Ctrl-C during argument parsing still reaches the outer handler.
    PedidoDeParada parada;
    rotina::Resultado r;
    try {
        r = rotina::executa(dm, pedido, ac);
    } catch (const db::DbError& e) {
        fimDaLinha();
        escreve(err, e.text() + QLatin1Char('\n'));
        return 2;
    } catch (const std::exception& e) {
        fimDaLinha();
        escreve(err, QString::fromUtf8(e.what()) + QLatin1Char('\n'));
        return 2;
    }
    fimDaLinha();
    escreve(out, QStringLiteral("grupos: %1\nlinhas: %2\nsem conta: %3\nrecusadas: %4\ngrupos ignorados: %5\n")
                     .arg(r.grupos).arg(r.linhas).arg(r.semConta).arg(r.recusadas).arg(r.gruposIgnorados));
    // A refused or interrupted run keeps its own exit code even though its totals were printed.
    switch (r.fim) {
    case rotina::Fim::Recusada: return 2;
    case rotina::Fim::Interrompida: return 1;
    case rotina::Fim::Concluida: break;
    }
    // A finished run with any line without an account, refused line or skipped group ends with 1;
    // otherwise 0.
    return r.semConta || r.recusadas || r.gruposIgnorados ? 1 : 0;
}

} // namespace cli
