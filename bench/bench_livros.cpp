// The final journal and the ledger of a large year written to PDF, each
// against the bare read of the same rows plus a bare QPdfWriter loop that
// draws the same pages, in the same run; the time to the journal's first
// page against its whole layout; and the peak memory of the journal written
// to PDF page by page, at the size asked and at twice it, each in a process
// of its own (a process's peak never comes down).
//   bench_livros [DIR] [--tamanho N]
//   bench_livros [DIR] [--tamanho N] --memoria   (the one streamed run)
// DIR keeps the generated installation between runs (default: bench-livros);
// the installation at twice the size goes in DIR-2x.
#include "BenchData.h"
#include "data/Udados.h"
#include "platform/db/Statement.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "reports/DiarioReport.h"
#include "reports/RazaoReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

// The same texts, rules and images at the same places, nothing else.
double barePdf(const report::PageList& pages, const QString& file)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter w(file);
    w.setResolution(300);
    w.setPageSize(QPageSize(pages.pageSize, QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&w);
    const double k = 300 / 25.4;
    std::vector<QFont> fonts;
    for (const report::FontSpec& f : pages.fonts)
        fonts.push_back(report::qtFont(f));
    for (int i = 0; i < pages.count(); ++i) {
        if (i)
            w.newPage();
        for (const report::Placed& it : pages.items(i)) {
            const QRectF r(it.rect.left() * k, it.rect.top() * k, it.rect.width() * k, it.rect.height() * k);
            if (it.kind == report::Placed::Line) {
                painter.drawLine(r.topLeft(), r.topRight());
            } else if (it.kind == report::Placed::Text) {
                painter.setFont(fonts[it.font]);
                painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | (it.wrap ? Qt::TextWordWrap : 0), pages.textOf(it, i));
            } else {
                painter.drawImage(r, pages.images[size_t(it.image)]);
            }
        }
    }
    return t.elapsed() / 1000.0;
}

struct Medida {
    QString nome;
    int linhas = 0, paginas = 0;
    double abre = 0, layout = 0, pdf = 0, leitura = 0, pdfNu = 0;
    double primeira = 0; // the first page laid out and drawn, as the preview shows it
};

void mostra(const Medida& m)
{
    const double nosso = m.abre + m.layout + m.pdf;
    const double base = m.leitura + m.pdfNu;
    out << QStringLiteral("%1: %2 lines, %3 pages; open+order %4 s, layout %5 s, PDF %6 s, total %7 s (%8 pages/s)\n")
               .arg(m.nome).arg(m.linhas).arg(m.paginas).arg(m.abre, 0, 'f', 2).arg(m.layout, 0, 'f', 2).arg(m.pdf, 0, 'f', 2)
               .arg(nosso, 0, 'f', 2).arg(qRound(m.paginas / nosso));
    out << QStringLiteral("  baseline: bare read %1 s + bare QPdfWriter loop %2 s = %3 s; ratio %4 (target <= 2.5)\n")
               .arg(m.leitura, 0, 'f', 2).arg(m.pdfNu, 0, 'f', 2).arg(base, 0, 'f', 2).arg(nosso / base, 0, 'f', 2);
    out << QStringLiteral("  first page of the preview %1 s (target <= 1.0); whole layout %2 s; ratio %3 (target <= 0.01)\n")
               .arg(m.primeira, 0, 'f', 3).arg(m.layout, 0, 'f', 2).arg(m.primeira / m.layout, 0, 'f', 4);
    out << QStringLiteral("  PDF alone: %1 s against the bare QPdfWriter loop's %2 s; ratio %3 (target <= 0.25)\n")
               .arg(m.pdf, 0, 'f', 2).arg(m.pdfNu, 0, 'f', 2).arg(m.pdf / m.pdfNu, 0, 'f', 3);
    out.flush();
}

template <class Abre, class Monta>
Medida mede(const QString& nome, db::Connection& c, const QString& sql, const QTemporaryDir& tmp, Abre abre, Monta monta)
{
    Medida m;
    m.nome = nome;
    m.leitura = bench::bareFetch(c, sql);
    QElapsedTimer t;
    t.start();
    db::ClientDataSet q(QStringLiteral("Query1"));
    abre(q);
    m.abre = t.elapsed() / 1000.0;
    m.linhas = q.recordCount();
    t.restart();
    report::Report r = monta(q);
    report::Paginador paginador(r);
    paginador.ate(0);
    {
        // what the preview does before it shows: page 1 drawn at 80 %
        const double k = 0.8 * 96 / 25.4;
        QImage img(int(paginador.lista().pageSize.width() * k), int(paginador.lista().pageSize.height() * k), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        report::paintPage(p, paginador.lista(), 0, k);
    }
    m.primeira = t.nsecsElapsed() / 1e9;
    report::PageList pages = paginador.tudo();
    m.layout = t.elapsed() / 1000.0;
    m.paginas = pages.count();
    t.restart();
    report::exportPdf(pages, tmp.filePath(nome + QStringLiteral(".pdf")));
    m.pdf = t.elapsed() / 1000.0;
    m.pdfNu = barePdf(pages, tmp.filePath(nome + QStringLiteral("-bare.pdf")));
    return m;
}

} // namespace

// The journal written to PDF as it is laid out, page by page: its peak memory.
int memoria(const QString& dir, int tamanho)
{
    bench::year(dir, tamanho);
    qputenv("DIARIO_DIR", dir.toLocal8Bit());
    data::Tdm dm;
    db::Connection& c = dm.Conexao;
    const cabecalho::Cliente cliente = cabecalho::le(c);
    QTemporaryDir tmp;
    const diarioreport::Selecao todos;
    QElapsedTimer t;
    t.start();
    db::ClientDataSet q(QStringLiteral("Query1"));
    diarioreport::abre(q, c, diarioreport::Modo::Diario, todos);
    const double abre = t.elapsed() / 1000.0;
    const long linhas = bench::residentKb("VmHWM:") / 1024;
    t.restart();
    report::Report r = diarioreport::relatorio(diarioreport::Modo::Diario, cliente, q, todos.vinculo);
    report::Paginador paginador(r);
    report::exportPdf(report::PageSource(paginador), tmp.filePath(QStringLiteral("diario.pdf")));
    const long pico = bench::residentKb("VmHWM:") / 1024;
    out << QStringLiteral("size %1: %2 lines, %3 pages; open %4 s, streamed layout+PDF %5 s; peak resident after opening the rows %6 MB, "
                          "peak resident %7 MB (target < 300 MB); growth while writing %8 MB\n")
               .arg(tamanho).arg(q.recordCount()).arg(paginador.lista().count()).arg(abre, 0, 'f', 2).arg(t.elapsed() / 1000.0, 0, 'f', 2)
               .arg(linhas).arg(pico).arg(pico - linhas);
    out.flush();
    return 0;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QString dir = QStringLiteral("bench-livros");
    int tamanho = 235;
    QStringList argumentos = app.arguments();
    const bool soMemoria = argumentos.removeAll(QStringLiteral("--memoria")) > 0;
    bench::args(argumentos, dir, tamanho);
    try {
        if (soMemoria)
            return memoria(dir, tamanho);
        bench::year(dir, tamanho);
        qputenv("DIARIO_DIR", dir.toLocal8Bit());
        {
            // closed before the streamed runs open the same database in their own processes
            data::Tdm dm;
            db::Connection& c = dm.Conexao;
            const cabecalho::Cliente cliente = cabecalho::le(dm.Conexao);
            out << "journal lines: " << c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toLongLong() << "\n";
            out.flush();
            QTemporaryDir tmp;

            const diarioreport::Selecao todos;
            mostra(mede(QStringLiteral("diario"), c, diarioreport::comando(diarioreport::Modo::Diario, todos), tmp,
                        [&](db::ClientDataSet& q) { diarioreport::abre(q, c, diarioreport::Modo::Diario, todos); },
                        [&](db::ClientDataSet& q) { return diarioreport::relatorio(diarioreport::Modo::Diario, cliente, q, todos.vinculo); }));
            const razaoreport::Selecao tudo;
            mostra(mede(QStringLiteral("razao"), c, razaoreport::comando(tudo), tmp,
                        [&](db::ClientDataSet& q) { razaoreport::abre(q, c, tudo); },
                        [&](db::ClientDataSet& q) { return razaoreport::relatorio(cliente, q, tudo.vinculo); }));
            out << QStringLiteral("peak resident %1 MB (target < 1024 MB)\n").arg(bench::residentKb("VmHWM:") / 1024);
        }
        out << "journal streamed to PDF, each size in a process of its own (the growth while writing must not grow with the pages):\n";
        out.flush();
        for (const auto& [d, n] : {std::pair{dir, tamanho}, std::pair{dir + QStringLiteral("-2x"), 2 * tamanho}}) {
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedChannels);
            filho.start(QCoreApplication::applicationFilePath(), {d, QStringLiteral("--tamanho"), QString::number(n), QStringLiteral("--memoria")});
            filho.waitForFinished(-1);
        }
    } catch (const db::DbError& e) {
        out << "Erro: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
