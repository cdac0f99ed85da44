// The books' PDF files: the same words and figures in the same order as the
// painter draws them, in the standard faces at the printer's pitches, with
// amounts ending at their boxes' right edges and any text kept readable.
#include "TestDatabases.h"

#include "catalogs/ImprimePlanoReport.h"
#include "data/Udados.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "reports/BalanceteReport.h"
#include "reports/DiarioReport.h"
#include "reports/RazaoReport.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Starts the tool, waits up to two minutes and returns only its standard output decoded as UTF-8.
// Exit code and standard error are not read, so a tool that cannot start or that fails gives an
// empty or partial string, and the callers' checks on that text fail in its place.
QString poppler(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList words(const QString& pdf)
{
    // The "-" output name makes pdftotext write to standard output. Splitting on any run of
    // whitespace drops the layout spacing, so two files are compared by the order of their words
    // and not by column positions.
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The object of each image drawn ("page object" a line), in page order.
QStringList images(const QString& pdf)
{
    QStringList out;
    // pdfimages -list prints a table with one row per image. The header row and the dashed
    // separator row fail the field-count or type test below and are dropped.
    for (const QString& l : poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'))) {
        const QStringList f = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Field 2 is the type column and field 10 the object number, so each kept entry reads
        // "page object".
        if (f.size() > 10 && f[2] == QLatin1String("image"))
            out << f[0] + QLatin1Char(' ') + f[10];
    }
    return out;
}

// The file as the painter draws it on a PDF device.
void painted(const report::PageList& pages, const QString& file)
{
    // The reference rendering is the painter drawing the same pages on a 300 dpi PDF device. That
    // resolution is also the pixel grid the pitch tolerance further down allows for.
    QPdfWriter w(file);
    w.setResolution(300);
    report::paintAll(w, pages);
}

// One word as pdftotext -bbox places it, with its left and right x positions in PDF points.
struct Palavra {
    QString texto;
    double xMin, xMax;
};

// Words of the first page with their left and right edges in points.
std::vector<Palavra> caixas(const QString& pdf)
{
    // -bbox writes XHTML with one word element per word, and "-l 1" stops after the first page.
    const QString html = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // Captures xMin, xMax and the text. The y positions must be present but are ignored.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    std::vector<Palavra> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // &apos; is replaced before &amp;, so a literal "&apos;" that was written out as
        // "&amp;apos;" stays text and does not turn into an apostrophe. Any other entity stays
        // escaped.
        out.push_back({m.captured(3).replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                       m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

// Points per millimetre: 72 points per inch over 25.4 mm, about 2.835. The checks below convert
// the report's coordinates with it before comparing them with pdftotext's points.
constexpr double kPt = 72 / 25.4;

} // namespace

class TstPdf : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::DemoInstallation> m_demo;
    std::unique_ptr<data::Tdm> m_dm;

    // Builds one of the four books from the shared data module and lays it out into pages. Any
    // name other than the first three gives the chart of accounts, which the "plano" row relies
    // on. The journal and ledger use default-constructed selections.
    report::PageList paginasDo(const QString& qual)
    {
        db::Connection& c = m_dm->Conexao;
        const cabecalho::Cliente cliente = cabecalho::le(c);
        db::ClientDataSet q;
        report::Report r;
        if (qual == QLatin1String("diario")) {
            const diarioreport::Selecao todos;
            diarioreport::abre(q, c, diarioreport::Modo::Diario, todos);
            r = diarioreport::relatorio(diarioreport::Modo::Diario, cliente, q, todos.vinculo);
        } else if (qual == QLatin1String("razao")) {
            const razaoreport::Selecao tudo;
            razaoreport::abre(q, c, tudo);
            r = razaoreport::relatorio(cliente, q, tudo.vinculo);
        } else if (qual == QLatin1String("balancete")) {
            // The trial balance period runs from the earliest to the latest journal date, so every
            // inserted line falls inside it. The same dates, formatted dd/MM/yyyy, make the period
            // caption.
            const QDate de = c.scalar(QStringLiteral("SELECT MIN(DATAE) FROM CONDIA_TCE")).toDate();
            const QDate ate = c.scalar(QStringLiteral("SELECT MAX(DATAE) FROM CONDIA_TCE")).toDate();
            const QString f = QStringLiteral("dd/MM/yyyy");
            r = balancete::relatorio(balancete::carrega(c, de, ate, balancete::periodo(de.toString(f), ate.toString(f))), cliente);
        } else {
            imprimeplano::abre(q, *m_dm, imprimeplano::prefixo(QStringLiteral("TODOS")));
            r = imprimeplano::relatorio(*m_dm, q, false);
        }
        return report::layout(r);
    }

private slots:
    void initTestCase()
    {
        // the demo's chart with a journal line on each of its accounts, and two
        // long histories of accents and apostrophes with the largest amount
        m_demo = std::make_unique<testing::DemoInstallation>(false);
        m_dm = std::make_unique<data::Tdm>();
        // One line per account with a non-blank GRUPO, numbered N in BALCO order. The date steps
        // through 150 days by MOD(N, 150). Even N debits and odd N credits N × 1234.57, so N = 3
        // credits 3703.71. A doubled quote writes the apostrophe.
        testing::exec(m_dm->Conexao, QStringLiteral(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP) "
            "SELECT 0, N, DATEADD(MOD(N, 150) DAY TO DATE '2008-01-02'), BALCO, "
            "'PAGAMENTO D''ÁGUA - ' || TRIM(TITCO) || ' - EMPENHO Nº ' || N || '/2008 CONFORME NOTA FISCAL ' || (N * 7919), "
            "IIF(MOD(N, 2) = 0, N * 1234.57, NULL), IIF(MOD(N, 2) = 1, N * 1234.57, NULL), 1, '1' "
            "FROM (SELECT BALCO, TITCO, ROW_NUMBER() OVER (ORDER BY BALCO) AS N FROM CONPLA_TCE WHERE TRIM(COALESCE(GRUPO, '')) <> '')"));
        // Two statements in one call add the largest amount once as a debit and once as a credit.
        // Each goes on the first group-F account whose BALCO starts with '1' or with '2'.
        testing::exec(m_dm->Conexao, QStringLiteral(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP) SELECT FIRST 1 0, 900001, '2008-06-30', BALCO, "
            "'PAGAMENTO REFERENTE À AQUISIÇÃO DE MATERIAIS DE CONSTRUÇÃO PARA A REFORMA DA ESCOLA MUNICIPAL D''ÁGUA BRANCA - PROCESSO Nº 12/2008', "
            "999999999.99, NULL, 1, '1' FROM CONPLA_TCE WHERE BALCO STARTING '1' AND GRUPO = 'F' ORDER BY BALCO;"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP) SELECT FIRST 1 0, 900002, '2008-06-30', BALCO, "
            "'RECOLHIMENTO D''ÁGUA - FUNDO DE SANEAMENTO E OBRAS DA PREFEITURA MUNICIPAL DE SÃO JOSÉ, CONFORME OFÍCIO “URGENTE”', "
            "NULL, 999999999.99, 1, '1' FROM CONPLA_TCE WHERE BALCO STARTING '2' AND GRUPO = 'F' ORDER BY BALCO"));
    }
    void cleanupTestCase()
    {
        // Released in the reverse order of creation: the data module first, then the installation
        // it was opened over.
        m_dm.reset();
        m_demo.reset();
    }

    void sameWordsAsPainted_data()
    {
        QTest::addColumn<QString>("livro");
        QTest::newRow("diário") << QStringLiteral("diario");
        QTest::newRow("razão") << QStringLiteral("razao");
        QTest::newRow("balancete") << QStringLiteral("balancete");
        QTest::newRow("plano de contas") << QStringLiteral("plano");
    }
    // Exports the pages and paints the same pages, then checks that pdfinfo reports the same page
    // count. It compares the two word sequences position by position and finally their lengths.
    // Requiring more than 20 expected words keeps an empty extraction from passing.
    void sameWordsAsPainted()
    {
        QFETCH(QString, livro);
        const report::PageList pages = paginasDo(livro);
        QVERIFY(pages.count() > 0);
        QTemporaryDir tmp;
        const QString nosso = tmp.filePath(QStringLiteral("livro.pdf")), pintado = tmp.filePath(QStringLiteral("pintado.pdf"));
        QVERIFY(report::exportPdf(pages, nosso));
        painted(pages, pintado);
        // The newline after the count keeps a count of 1 from matching "Pages: 12".
        const QString paginas = QStringLiteral("Pages:\\s+%1\\n").arg(pages.count());
        QVERIFY(poppler(QStringLiteral("pdfinfo"), {nosso}).contains(QRegularExpression(paginas)));
        const QStringList esperadas = words(pintado);
        QVERIFY(esperadas.size() > 20);
        const QStringList lidas = words(nosso);
        // Only runs up to the shorter list, so the first differing word is reported together with
        // the eight words before it; a length difference is caught afterwards.
        for (qsizetype i = 0; i < std::min(esperadas.size(), lidas.size()); ++i)
            QVERIFY2(lidas[i] == esperadas[i], qPrintable(QStringLiteral("word %1: '%2', painted '%3'; before: %4")
                                                              .arg(i).arg(lidas[i], esperadas[i], lidas.mid(std::max<qsizetype>(0, i - 8), 8).join(' '))));
        QCOMPARE(lidas.size(), esperadas.size());
        // the logo on the same pages, stored once however many pages show it
        const QStringList logos = images(nosso);
        QVERIFY(!logos.isEmpty());
        QCOMPARE(logos.size(), images(pintado).size());
        QSet<QString> objetos;
        for (const QString& l : logos)
            objetos << l.section(QLatin1Char(' '), 1);
        QVERIFY(objetos.size() <= 1);
    }

    // Each face: the texts come back whole, a printer pitch keeps its
    // characters to the inch, and an amount ends where its box ends.
    void facesPitchesAndAmounts_data()
    {
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<double>("pontos");
        QTest::addColumn<bool>("negrito");
        // A fixed pitch of c characters per inch is 72/c points per character, so 12 cpi gives 6
        // pt and ten digits take 60 pt.
        QTest::addColumn<double>("porCaractere"); // points a character takes, 0: proportional
        QTest::newRow("10 cpi") << QStringLiteral("Draft 10cpi") << 12.0 << true << 72 / 10.0;
        QTest::newRow("12 cpi") << QStringLiteral("Roman 12cpi") << 10.0 << false << 72 / 12.0;
        QTest::newRow("17 cpi") << QStringLiteral("Roman 17cpi") << 8.0 << false << 72 / 17.0;
        QTest::newRow("20 cpi") << QStringLiteral("Roman 20cpi") << 8.0 << false << 72 / 20.0;
        QTest::newRow("sans") << QStringLiteral("Arial") << 9.0 << false << 0.0;
        QTest::newRow("sans bold") << QStringLiteral("Arial") << 9.0 << true << 0.0;
        QTest::newRow("serif") << QStringLiteral("Times New Roman") << 10.0 << false << 0.0;
    }
    // Builds a one-band report in the given face. It holds a history with accents, curly quotes, a
    // euro sign and an emoji, two right-aligned amounts in a box 60 wide starting at 120, and ten
    // digits starting at 10.
    void facesPitchesAndAmounts()
    {
        QFETCH(QString, fonte);
        QFETCH(double, pontos);
        QFETCH(bool, negrito);
        QFETCH(double, porCaractere);
        const report::FontSpec f{fonte, pontos, negrito};
        report::Report r;
        r.detail.height = 60;
        const QString historico = QString::fromUtf8("RECOLHIMENTO D'ÁGUA – AÇÃO Nº 5 “SÃO JOSÉ” ÇÉÜÕ € 🎉 FIM");
        r.detail.add(report::textItem(historico, 10, 5, 150, f));
        r.detail.add(report::textItem(QStringLiteral("999.999.999,99"), 120, 15, 60, f, report::Align::Right));
        r.detail.add(report::textItem(QStringLiteral("0,01"), 120, 25, 60, f, report::Align::Right));
        r.detail.add(report::textItem(QStringLiteral("0123456789"), 10, 35, 100, f));
        const report::PageList pages = report::layout(r);
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath(QStringLiteral("faces.pdf"));
        QVERIFY(report::exportPdf(pages, pdf));

        const QString texto = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Every character must come back unchanged except the emoji, which is expected to read as
        // '?'.
        QVERIFY2(texto.contains(QString::fromUtf8("RECOLHIMENTO D'ÁGUA – AÇÃO Nº 5 “SÃO JOSÉ” ÇÉÜÕ € ? FIM")), qPrintable(texto));
        const std::vector<Palavra> ws = caixas(pdf);
        // Returns the first word with exactly this text, or one with xMax of -1 that the following
        // "> 0" checks reject.
        auto acha = [&](const QString& t) {
            for (const Palavra& w : ws)
                if (w.texto == t)
                    return w;
            return Palavra{QString(), -1, -1};
        };
        // The box's right edge in points. For example, a left margin of 10 gives (10 + 120 + 60) ×
        // 2.835 ≈ 538.6 pt, and each amount must end within 0.5 pt of it.
        const double direita = (r.marginLeft + 120 + 60) * kPt;
        for (const char* valor : {"999.999.999,99", "0,01"}) {
            const Palavra w = acha(QString::fromLatin1(valor));
            QVERIFY2(w.xMax > 0, valor);
            QVERIFY2(std::abs(w.xMax - direita) < 0.5, qPrintable(QStringLiteral("%1 ends at %2 pt, its box at %3 pt").arg(valor).arg(w.xMax).arg(direita)));
        }
        const Palavra digitos = acha(QStringLiteral("0123456789"));
        QVERIFY(digitos.xMax > 0);
        // The digits must start at the box's left edge, within 0.5 pt.
        QVERIFY(std::abs(digitos.xMin - (r.marginLeft + 10) * kPt) < 0.5);
        // The tolerance is 0.15 of one character over ten characters, so at 12 cpi the digits may
        // take 60 ± 0.9 pt. Proportional faces (0) skip this check.
        if (porCaractere > 0)
            // type is set at whole pixels of a 300 dpi page: within 1.5 %
            QVERIFY2(std::abs(digitos.xMax - digitos.xMin - 10 * porCaractere) < 0.15 * porCaractere,
                     qPrintable(QStringLiteral("ten characters take %1 pt").arg(digitos.xMax - digitos.xMin)));
    }
};

QTEST_MAIN(TstPdf)
#include "tst_reports_pdf.moc"
