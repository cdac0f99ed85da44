// "FILTRAR" of one month on the maintenance screen over a large journal,
// against the bare filtered query plus the totals query in the same run;
// then the grid scrolled from top to bottom a page at a time.
//   bench_manutencao [DIR] [--tamanho N] [--mes M]
// DIR keeps the generated installation between runs (default: bench-data).
#include "BenchData.h"
#include "data/Udados.h"
#include "journal/JournalFilter.h"
#include "journal/ui/UManutencao.h"
#include "platform/text/Formats.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

// Returns seconds on the given clock: the process clock in bestOf, and the calling thread's clock
// while scrolling.
double cpu(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Wall and processor seconds of the fastest of `runs` runs (the machine is shared:
// the processor time of the process is the steadier figure).
struct Tempo {
    // Both fields start high so the first run's figures replace them; with runs of 0 they come
    // back unchanged.
    double wall = 1e9, proc = 1e9;
};
// Wall and processor minimums are kept separately, so the two can come from different runs.
Tempo bestOf(int runs, const std::function<void()>& job)
{
    Tempo best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpu(CLOCK_PROCESS_CPUTIME_ID);
        job();
        best.proc = std::min(best.proc, cpu(CLOCK_PROCESS_CPUTIME_ID) - c0);
        best.wall = std::min(best.wall, t.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // When no platform is set, Qt runs offscreen, so the screen can be shown and painted without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QString dir = QStringLiteral("bench-data");
    int tamanho = 470;
    int mes = 3;
    const QStringList args = app.arguments();
    // Uses the same rules as bench::args plus "--mes M" for the month (default 3); any
    // unrecognised argument becomes dir.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--tamanho") && i + 1 < args.size())
            tamanho = args[++i].toInt();
        else if (args[i] == QLatin1String("--mes") && i + 1 < args.size())
            mes = args[++i].toInt();
        else
            dir = args[i];
    }
    ui::MessageRecorder quiet;
    try {
        bench::year(dir, tamanho);
        // Set before data::Tdm is constructed below.
        qputenv("DIARIO_DIR", dir.toLocal8Bit());
        data::Tdm dm;
        // The global data module pointer refers to this local one until the end of the run, where
        // it is cleared.
        data::dm = &dm;
        const QDate inicio(2008, mes, 1);
        filtrodiario::Filtro f;
        f.de = text::dateToStr(inicio);
        // The month's last day; for example, mes 2 of 2008 ends on the 29th.
        f.ate = text::dateToStr(QDate(2008, mes, inicio.daysInMonth()));
        f.entidade = filtrodiario::kTodas;
        // The same conditions build both the screen's query and the bare baseline, so both read
        // the same rows.
        const filtrodiario::Condicoes c = filtrodiario::condicoes(f);
        out << "journal lines: " << dm.Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toLongLong() << "\n";
        out.flush();

        // baseline: the filtered query fetched bare, and the totals query
        long linhas = 0;
        // Fetches every row of the filtered query, counting them into linhas, then opens the
        // totals query.
        const auto bare = [&] {
            db::Statement s(dm.Conexao, filtrodiario::comandoDiario(c));
            s.execute();
            linhas = 0;
            while (s.fetch())
                ++linhas;
            db::Query t(dm.Conexao);
            t.open(filtrodiario::comandoTotais(c));
        };
        bare(); // warm the cache for both sides
        const Tempo base = bestOf(3, bare);

        // where the screen's time goes
        const Tempo conta = bestOf(1, [&] { dm.Conexao.scalar(QStringLiteral("select count(*) as quantos from condia_TCE")); });
        // Each part runs once: a fresh dataset opened without an index, then the data module's own
        // journal dataset reopened, which the line printed below reports as load plus count plus
        // index.
        const Tempo carga = bestOf(1, [&] {
            db::ClientDataSet ds(QStringLiteral("bare"));
            ds.connection = &dm.Conexao;
            ds.commandText = filtrodiario::comandoDiario(c);
            ds.open();
        });
        const Tempo indice = bestOf(1, [&] {
            dm.cdscondia.close();
            dm.cdscondia.commandText = filtrodiario::comandoDiario(c);
            dm.cdscondia.open();
        });
        // Closed here so that the screen opens the dataset itself when filtering.
        dm.cdscondia.close();
        out << QStringLiteral("  journal count %1 s; dataset load %2 s; load + count + index %3 s\n").arg(conta.wall, 0, 'f', 2).arg(carga.wall, 0, 'f', 2).arg(indice.wall, 0, 'f', 2);

        Tfrmmanutencao tela(dm);
        tela.resize(1280, 800);
        tela.show();
        // Lets the window show and lay out before anything is timed.
        QApplication::processEvents();
        tela.de->setValue(f.de);
        tela.ate->setValue(f.ate);
        // repaint paints the grid synchronously, so drawing the filtered rows counts in the
        // screen's time.
        const Tempo filtra = bestOf(3, [&] {
            tela.BTFILTRA->click();
            QApplication::processEvents();
            tela.DBGrid1->viewport()->repaint();
        });
        out << QStringLiteral("FILTRAR %1/2008: %2 lines, screen %3 s, bare query + totals %4 s, ratio %5 (target <= 1.5); "
                              "processor time %6 s against %7 s, ratio %8; totals shown: %9\n")
                   .arg(mes).arg(linhas).arg(filtra.wall, 0, 'f', 2).arg(base.wall, 0, 'f', 2).arg(filtra.wall / base.wall, 0, 'f', 2)
                   .arg(filtra.proc, 0, 'f', 2).arg(base.proc, 0, 'f', 2).arg(filtra.proc / base.proc, 0, 'f', 2)
                   .arg(tela.painelTotais->isVisible() ? QStringLiteral("sim") : QStringLiteral("não"));
        out.flush();

        // scrolling: Page Down from the first line to the last, each step painted
        tela.DBGrid1->setFocus();
        double pior = 0, soma = 0, piorCpu = 0;
        int passos = 0;
        QScrollBar* barra = tela.DBGrid1->verticalScrollBar();
        // Sends Page Down until the scroll bar reaches its maximum; the 100000-step cap ends the
        // loop if it never does.
        while (barra->value() < barra->maximum() && passos < 100000) {
            QElapsedTimer t;
            t.start();
            // The thread clock counts only this thread's processor time, unlike the process clock
            // used by bestOf.
            const double c0 = cpu(CLOCK_THREAD_CPUTIME_ID);
            QKeyEvent pg(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(tela.DBGrid1, &pg);
            tela.DBGrid1->viewport()->repaint();
            // Wall time of one key press and its repaint, in milliseconds.
            const double s = t.nsecsElapsed() / 1e6;
            piorCpu = std::max(piorCpu, (cpu(CLOCK_THREAD_CPUTIME_ID) - c0) * 1000);
            pior = std::max(pior, s);
            soma += s;
            ++passos;
        }
        out << QStringLiteral("scroll: %1 pages to line %2, slowest page %3 ms (processor %4 ms), mean %5 ms (target: no step > 100 ms)\n")
                   .arg(passos).arg(dm.cdscondia.recNo()).arg(pior, 0, 'f', 1).arg(piorCpu, 0, 'f', 1).arg(soma / std::max(1, passos), 0, 'f', 2);
        out << QStringLiteral("peak resident: %1 MB\n").arg(bench::residentKb("VmHWM:") / 1024);
        // Cleared before dm goes out of scope at the end of the try block.
        data::dm = nullptr;
    } catch (const db::DbError& e) {
        out << "Erro: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
