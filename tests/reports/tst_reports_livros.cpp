// The journal (final and rascunhos) and the ledger printouts on their page
// lists: selection, order, groups, totals, balance and header rules.
#include "TestDatabases.h"

#include "journal/Vinculos.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "reports/DiarioReport.h"
#include "reports/RazaoReport.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QProcess>
#include <QtTest>
#include <optional>

using diarioreport::Modo;

namespace {

// One page's texts in printing order (top to bottom, left to right).
QStringList textsOf(const report::PageList& pl, int page)
{
    // Lays out the journal (final and rascunho modes) and the ledger over a small chart and
    // journal rebuilt for every test. It then reads the page lists back as ordered texts, placed
    // rectangles, text pages and exported files. diario and razao open a data set with a
    // selection, build the report with a fixed client header and lay it out; textsOf, linhas, find
    // and naoVazios turn the result into what the tests compare. Tests may change rows freely,
    // because init creates fresh databases and cleanup drops them.
    const std::vector<report::Placed> placed = pl.items(page);
    // items keeps pointers into placed, so the copy returned by items(page) must stay alive in
    // this local while it is sorted and read.
    std::vector<const report::Placed*> items;
    for (const auto& p : placed)
        if (p.kind == report::Placed::Text)
            items.push_back(&p);
    // Texts whose tops are no more than 0.5 mm apart count as one row and go left to right;
    // otherwise the higher one comes first. Tops at 10.2 and 10.5 mm share a row, while 10.2 and
    // 11.0 do not. stable_sort keeps the page's own order for exact ties.
    std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) {
        return std::abs(a->rect.y - b->rect.y) > 0.5 ? a->rect.y < b->rect.y : a->rect.x < b->rect.x;
    });
    QStringList out;
    for (auto* p : items)
        out << pl.textOf(*p, page);
    return out;
}

QStringList allTexts(const report::PageList& pl)
{
    // Appends the pages' texts one after another, so list order is printing order across pages.
    QStringList out;
    for (int i = 0; i < pl.count(); ++i)
        out << textsOf(pl, i);
    return out;
}

// Texts that name journal lines ("L..."), in printing order.
QStringList linhas(const report::PageList& pl)
{
    QStringList out;
    // Every history in kRows and in recordBounds starts with L-, so this picks out the journal
    // lines in printing order.
    for (const QString& t : allTexts(pl))
        if (t.startsWith(QLatin1String("L-")))
            out << t;
    return out;
}

std::optional<report::Placed> find(const report::PageList& pl, int page, const QString& text)
{
    // Returns the first text on the page that equals text, or nothing.
    for (const auto& p : pl.items(page))
        if (p.kind == report::Placed::Text && pl.textOf(p, page) == text)
            return p;
    return std::nullopt;
}

int naoVazios(const report::PageList& pl)
{
    // Counts texts with content on every page. spreadsheetKeepsEveryText expects exactly one cell
    // for each of them.
    int n = 0;
    for (int i = 0; i < pl.count(); ++i)
        for (const auto& p : pl.items(i))
            n += p.kind == report::Placed::Text && !pl.textOf(p, i).isEmpty() ? 1 : 0;
    return n;
}

QString planilha(const QString& xlsx)
{
    // Prints the first worksheet's XML with the unzip program; the result is empty when it cannot
    // run.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A chart, two vínculos and journal lines of three days.
const char* kRows = R"(
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'CAIXA');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11112010000', 'F', 'BANCOS CONTA MOVIMENTO');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21211010000', 'F', 'SISTEMA FINANCEIRO - CONTAS A PAGAR');
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'RECURSOS PROPRIOS');
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('002', 'EDUCACAO');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('002', '001', 'FUNDEB');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP, VINGRUPO, VINCODIGO) VALUES (0, 1, '2008-01-01', '11111010000', 'L-ABERTURA-D', 1000, NULL, 1, '1', '001', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP, VINGRUPO, VINCODIGO) VALUES (0, 2, '2008-01-01', '21211010000', 'L-ABERTURA-C', NULL, 1000, 1, '1', '001', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP, VINGRUPO, VINCODIGO) VALUES (0, 3, '2008-02-05', '11111010000', 'L-MANUAL', NULL, 250, 33, '2', '002', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP, VINGRUPO, VINCODIGO) VALUES (0, 4, '2008-02-05', '11112010000', 'L-ROTINA', 250, NULL, 1, '3', '002', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP, VINGRUPO, VINCODIGO) VALUES (0, 5, '2008-03-10', '11112010000', 'L-MARCO-D', 80.5, NULL, 9, '4', '001', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP, VINGRUPO, VINCODIGO) VALUES (0, 6, '2008-03-10', '11112010000', 'L-MARCO-C', NULL, 80.5, 9, '4', '001', '001');
)";

} // namespace

// m_year is the year database the report queries run against. m_cliente is the header passed to
// every report, with its name and year set in init.
class TstLivros : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDatabases> m_dbs;
    std::unique_ptr<db::Connection> m_year;
    cabecalho::Cliente m_cliente;

    report::PageList diario(Modo m, const diarioreport::Selecao& s)
    {
        db::ClientDataSet q;
        // abre fills q from the year database according to the mode and selection. relatorio
        // builds the printout from q, the client header and the vínculo titles.
        diarioreport::abre(q, *m_year, m, s);
        report::Report r = diarioreport::relatorio(m, m_cliente, q, s.vinculo);
        return report::layout(r);
    }
    report::PageList razao(const razaoreport::Selecao& s)
    {
        db::ClientDataSet q;
        razaoreport::abre(q, *m_year, s);
        report::Report r = razaoreport::relatorio(m_cliente, q, s.vinculo);
        return report::layout(r);
    }

private slots:
    void init()
    {
        // Runs before each test, so each one starts from the same six journal lines whatever
        // earlier tests changed.
        m_dbs = std::make_unique<testing::TestDatabases>();
        m_year = m_dbs->year();
        testing::exec(*m_year, QString::fromUtf8(kRows));
        m_cliente.clnt1 = QStringLiteral("PREFEITURA DE TESTE");
        m_cliente.mexer = QStringLiteral("2008");
    }
    void cleanup()
    {
        // m_year is released before the databases behind it.
        m_year.reset();
        m_dbs.reset();
    }

    void wholeJournalByDate()
    {
        const report::PageList pl = diario(Modo::Diario, {});
        const QStringList t = allTexts(pl);
        QVERIFY(t.contains(QStringLiteral("D  I  Á  R  I  O")));
        QVERIFY(t.contains(QStringLiteral("Página 1")));
        QCOMPARE(t.count(QStringLiteral("T O T A L   G E R A L . . .")), 3);
        for (const char* d : {"01/01/2008", "05/02/2008", "10/03/2008"})
            QVERIFY2(t.contains(QString::fromLatin1(d)), d);
        // each date closes with its own sums: 1.000,00 twice, 250,00 twice, 80,50 twice
        const int total = int(t.indexOf(QStringLiteral("T O T A L   G E R A L . . .")));
        QCOMPARE(t.mid(total + 1, 2), (QStringList{"1.000,00", "1.000,00"}));
        const int segundo = int(t.indexOf(QStringLiteral("T O T A L   G E R A L . . ."), total + 1));
        QCOMPARE(t.mid(segundo + 1, 2), (QStringList{"250,00", "250,00"}));
        // Each of the six fixture lines prints once.
        QCOMPARE(linhas(pl).size(), 6);
    }

    void selections_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("regDe");
        QTest::addColumn<QString>("regAte");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("printed");
        const QStringList all{"L-ABERTURA-D", "L-ABERTURA-C", "L-ROTINA", "L-MANUAL", "L-MARCO-D", "L-MARCO-C"};
        // Dates are typed dd/MM/yyyy, but the conditions carry them month first, so 05/02/2008
        // becomes '02/05/2008'. A blank masked date adds no condition. The final journal puts
        // ROTINA before MANUAL on 05/02, so Até's first four are the 01/01 and 05/02 lines.
        QTest::newRow("both dates empty") << int(Modo::Diario) << "  /  /    " << "  /  /    " << "" << "" << "" << all;
        QTest::newRow("only Até") << int(Modo::Diario) << "  /  /    " << "05/02/2008" << "" << "" << " WHERE DATAE<='02/05/2008'" << all.mid(0, 4);
        // Period mode from 2 January drops the 01/01 lines and lists 05/02 in record order: MANUAL
        // (SEQ 3) before ROTINA (SEQ 4).
        QTest::newRow("period") << int(Modo::RascunhoPeriodo) << "02/01/2008" << "31/12/2008" << "" << ""
                                << " WHERE DATAE>='01/02/2008' AND DATAE<='12/31/2008'" << QStringList{"L-MANUAL", "L-ROTINA", "L-MARCO-D", "L-MARCO-C"};
        // Records 0 to 0 add no condition, so every line comes, in record order.
        QTest::newRow("records 0 and 0") << int(Modo::RascunhoRegistro) << "" << "" << "0" << "0" << "" << QStringList{"L-ABERTURA-D", "L-ABERTURA-C", "L-MANUAL", "L-ROTINA", "L-MARCO-D", "L-MARCO-C"};
        QTest::newRow("records 2 to 4") << int(Modo::RascunhoRegistro) << "" << "" << "2" << "4" << " WHERE SEQ>=2 AND SEQ<=4" << QStringList{"L-ABERTURA-C", "L-MANUAL", "L-ROTINA"};
        // Record mode does not use the dates; only SEQ>=5 remains.
        QTest::newRow("dates ignored by record") << int(Modo::RascunhoRegistro) << "01/03/2008" << "" << "5" << "" << " WHERE SEQ>=5" << QStringList{"L-MARCO-D", "L-MARCO-C"};
    }
    void selections()
    {
        QFETCH(int, modo);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, regDe);
        QFETCH(QString, regAte);
        QFETCH(QString, where);
        QFETCH(QStringList, printed);
        diarioreport::Selecao s;
        // selecao::data and registro convert the typed text. condicoes must give the exact WHERE
        // text, and the printout must show the listed lines in that order.
        s.de = selecao::data(de);
        s.ate = selecao::data(ate);
        s.regDe = selecao::registro(regDe);
        s.regAte = selecao::registro(regAte);
        QCOMPARE(diarioreport::condicoes(Modo(modo), s), where);
        QCOMPARE(linhas(diario(Modo(modo), s)), printed);
    }

    void recordBounds()
    {
        // 120 to 180 of 200 numbered lines
        QString sql;
        // Adds SEQ 100 to 200 dated 01/04. Of these, 120 to 180 inclusive make 61 lines, and the
        // fixture's SEQ 1 to 6 fall below the range.
        for (int i = 100; i <= 200; ++i)
            sql += QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP) VALUES (0, %1, '2008-04-01', '11111010000', 'L-%1', 1, 9, '9');").arg(i);
        testing::exec(*m_year, sql);
        diarioreport::Selecao s;
        s.regDe = 120;
        s.regAte = 180;
        const QStringList l = linhas(diario(Modo::RascunhoRegistro, s));
        QCOMPARE(l.size(), 61);
        QCOMPARE(l.first(), QStringLiteral("L-120"));
        QCOMPARE(l.last(), QStringLiteral("L-180"));
    }

    void kindBeforeRecordInFinalOnly()
    {
        // 05/02: the manual line (kind 33) has record 3, the routine line (kind 1) record 4
        diarioreport::Selecao s;
        s.de = QDate(2008, 2, 5);
        s.ate = QDate(2008, 2, 5);
        // The final journal orders each day by kind first, so ROTINA (kind 1) comes before MANUAL
        // (kind 33) although MANUAL has the lower record. The rascunho follows the record only.
        QCOMPARE(linhas(diario(Modo::Diario, s)), (QStringList{"L-ROTINA", "L-MANUAL"}));
        QCOMPARE(linhas(diario(Modo::RascunhoPeriodo, s)), (QStringList{"L-MANUAL", "L-ROTINA"}));
        // the rascunho prints each line's record number in front of it
        const QStringList t = allTexts(diario(Modo::RascunhoPeriodo, s));
        // The record number 3 is the third text before MANUAL's history in printing order.
        QCOMPARE(t.at(t.indexOf(QStringLiteral("L-MANUAL")) - 3), QStringLiteral("3"));
    }

    void sistemaHidesTheDate()
    {
        // 01/01 opens with the "SISTEMA ..." account once kinds and blocks tie
        testing::exec(*m_year, QStringLiteral("UPDATE CONDIA_TCE SET SEQ = 0 WHERE DISCRI = 'L-ABERTURA-C'"));
        diarioreport::Selecao s;
        s.ate = QDate(2008, 1, 1);
        // With SEQ 0, the SISTEMA line comes first on 01/01. The text printed after the DATA
        // heading is then its account title instead of the date.
        const QStringList final = allTexts(diario(Modo::Diario, s));
        QCOMPARE(final.at(final.indexOf(QStringLiteral("DATA")) + 1), QStringLiteral("SISTEMA FINANCEIRO - CONTAS A PAGAR"));
        QVERIFY(!final.contains(QStringLiteral("01/01/2008")));
        // ocultaData looks at how the title starts: SISTEMAX hides the date, and SUBSISTEMA does
        // not.
        QVERIFY(diarioreport::ocultaData(QStringLiteral("SISTEMAX")));
        QVERIFY(!diarioreport::ocultaData(QStringLiteral("SUBSISTEMA")));
        // rascunhos print every date
        QVERIFY(allTexts(diario(Modo::RascunhoPeriodo, s)).contains(QStringLiteral("01/01/2008")));
        // another first line brings the date back
        testing::exec(*m_year, QStringLiteral("UPDATE CONDIA_TCE SET SEQ = 2 WHERE DISCRI = 'L-ABERTURA-C'"));
        QVERIFY(allTexts(diario(Modo::Diario, s)).contains(QStringLiteral("01/01/2008")));
    }

    void titleLines_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("no vínculo") << "" << "" << QStringList{"CONSOLIDADO", ""}
                                    << QStringList{"L-ABERTURA-D", "L-ABERTURA-C", "L-ROTINA", "L-MANUAL", "L-MARCO-D", "L-MARCO-C"};
        QTest::newRow("group and code") << "002" << "001" << QStringList{"EDUCACAO", "FUNDEB"} << QStringList{"L-ROTINA", "L-MANUAL"};
        QTest::newRow("apostrophe") << "0'1" << "" << QStringList{"", ""} << QStringList{};
    }
    void titleLines()
    {
        QFETCH(QString, grupo);
        QFETCH(QString, codigo);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, printed);
        diarioreport::Selecao s;
        s.vinculo.grupo = grupo;
        s.vinculo.codigo = codigo;
        // value_or leaves a name empty when none is found. The code's name is looked up only when
        // a code is given.
        s.vinculo.nomeGrupo = vinculos::nomeGrupo(*m_year, grupo).value_or(QString());
        if (!codigo.isEmpty())
            s.vinculo.nomeCodigo = vinculos::nomeCodigo(*m_year, grupo, codigo).value_or(QString());
        const report::PageList pl = diario(Modo::Diario, s);
        QCOMPARE(linhas(pl), printed);
        // both title lines sit at 42.3 mm under the client name
        QStringList got;
        // Keeps texts whose left edge is at 48.65 mm (6.35 + 42.3, within 0.01 mm) and whose top
        // lies between 26.35 and 31.35 mm, the band both title lines share.
        for (const auto& p : pl.items(0))
            if (p.kind == report::Placed::Text && std::abs(p.rect.x - (6.35 + 42.3)) < 0.01 && p.rect.y > 6.35 + 20 && p.rect.y < 6.35 + 25)
                got << pl.textOf(p, 0);
        QCOMPARE(got, titles);
    }

    void vinculoNames()
    {
        // Names are found by prefix: '00' gives group 001's name here, and '0' under group 002
        // finds FUNDEB. An unknown group, a quoted string, and code 001 under group 001 (only
        // group 002 has a code) all give nothing.
        QCOMPARE(vinculos::nomeGrupo(*m_year, QStringLiteral("00")).value_or(QString()), QStringLiteral("RECURSOS PROPRIOS"));
        QVERIFY(!vinculos::nomeGrupo(*m_year, QStringLiteral("9")));
        QVERIFY(!vinculos::nomeGrupo(*m_year, QStringLiteral("x' OR '1'='1")));
        QCOMPARE(vinculos::nomeCodigo(*m_year, QStringLiteral("002"), QStringLiteral("0")).value_or(QString()), QStringLiteral("FUNDEB"));
        QVERIFY(!vinculos::nomeCodigo(*m_year, QStringLiteral("001"), QStringLiteral("001")));
        // semCodigo's text is compared word for word, its 'and' included.
        QCOMPARE(selecao::semCodigo(QStringLiteral("001"), QStringLiteral("9")),
                 QStringLiteral("Não existem vinculos iniciando com grupo \"001\" and subgrupo iniciando com \"9\""));
        // An impossible date and a half-typed one throw ErroConversao.
        QVERIFY_THROWS_EXCEPTION(selecao::ErroConversao, selecao::data(QStringLiteral("31/02/2008")));
        QVERIFY_THROWS_EXCEPTION(selecao::ErroConversao, selecao::data(QStringLiteral("12/  /    ")));
    }

    void logoOnlyWhenShown_data()
    {
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<int>("images");
        // Only an upper-case S shows the logo; a lower-case s counts as not shown.
        QTest::newRow("S") << "S" << 1;
        QTest::newRow("N") << "N" << 0;
        QTest::newRow("s") << "s" << 0;
    }
    void logoOnlyWhenShown()
    {
        QFETCH(QString, mostra);
        QFETCH(int, images);
        // Writes a 10×10 PNG made in memory to LOGO as a hex literal, in a separate installation
        // whose header cabecalho::le reads. The journal lines still come from m_year.
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        testing::Installation inst;
        testing::exec(*inst.year, QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (x'%1', %2)").arg(QString::fromLatin1(png.toHex()), db::quoted(mostra)));
        m_cliente = cabecalho::le(*inst.year);
        // In both the final journal and the rascunho, page 0 must hold exactly images image items.
        for (Modo m : {Modo::Diario, Modo::RascunhoPeriodo}) {
            const report::PageList pl = diario(m, {});
            int count = 0;
            for (const auto& p : pl.items(0))
                count += p.kind == report::Placed::Image ? 1 : 0;
            QCOMPARE(count, images);
        }
    }

    void ledgerBalances()
    {
        const report::PageList pl = razao({});
        // one account per page: CAIXA, BANCOS, SISTEMA...
        QCOMPARE(pl.count(), 3);
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("R A Z Ã O ")));
        QVERIFY(textsOf(pl, 0).contains(QStringLiteral("CONSOLIDADO")));
        // CAIXA: 1.000,00 debit, 250,00 credit: 750,00 under DÉBITO with "D"
        const QStringList caixa = textsOf(pl, 0);
        const int saldo = int(caixa.indexOf(QStringLiteral("S A L D O . . . . . . . . .")));
        QCOMPARE(caixa.mid(saldo + 1), (QStringList{"750,00", "D"}));
        const std::optional<report::Placed> v = find(pl, 0, QStringLiteral("750,00"));
        const std::optional<report::Placed> cap = find(pl, 0, QStringLiteral("DÉBITO"));
        // Right edges are compared in tenths of a millimetre, so the figure must end where its
        // heading ends.
        QCOMPARE(qRound(v->rect.right() * 10), qRound(cap->rect.right() * 10));
        // BANCOS: 330,50 against 80,50
        const QStringList bancos = textsOf(pl, 1);
        // 250 + 80,50 of debits against 80,50 of credits leaves 250,00, marked D.
        QCOMPARE(bancos.mid(bancos.indexOf(QStringLiteral("S A L D O . . . . . . . . .")) + 1), (QStringList{"250,00", "D"}));
        // the credit account shows its figure under CRÉDITO with "C"
        const QStringList sistema = textsOf(pl, 2);
        QCOMPARE(sistema.mid(sistema.indexOf(QStringLiteral("S A L D O . . . . . . . . .")) + 1), (QStringList{"1.000,00", "C"}));
        // A credit figure must end within 0.5 mm of the CRÉDITO heading's right edge.
        QVERIFY(std::abs(find(pl, 2, QStringLiteral("1.000,00"))->rect.right() - find(pl, 2, QStringLiteral("CRÉDITO"))->rect.right()) < 0.5);
    }

    void ledgerSelections_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QStringList>("saldo");
        QTest::addColumn<int>("pages");
        // balanced: 80,50 each way in March; no figure and no mark
        QTest::newRow("balanced") << "11112010000" << "01/03/2008" << QStringList{} << 1;
        // without 01/01 the opening lines stay out: CAIXA owes 250,00
        QTest::newRow("period excluding 01/01") << "11111010000" << "02/01/2008" << QStringList{"250,00", "C"} << 1;
        // An account with no lines, and an account text containing an apostrophe, both give one
        // blank page.
        QTest::newRow("empty selection") << "99999999999" << "" << QStringList{} << 1;
        QTest::newRow("apostrophe") << "1'1" << "" << QStringList{} << 1;
    }
    void ledgerSelections()
    {
        QFETCH(QString, conta);
        QFETCH(QString, de);
        QFETCH(QStringList, saldo);
        QFETCH(int, pages);
        razaoreport::Selecao s;
        s.conta = conta;
        s.de = selecao::data(de);
        const report::PageList pl = razao(s);
        QCOMPARE(pl.count(), pages);
        const QStringList t = textsOf(pl, 0);
        const int at = int(t.indexOf(QStringLiteral("S A L D O . . . . . . . . .")));
        // The blank cases are recognised by their data tag. Their only page must have no items at
        // all, and at is not used for them.
        if (QByteArray(QTest::currentDataTag()) == "empty selection" || QByteArray(QTest::currentDataTag()) == "apostrophe") {
            QVERIFY(pl.items(0).empty()); // a blank report
            return;
        }
        QVERIFY(at > 0);
        // What follows SALDO is the figure and its mark, or nothing when the account is balanced.
        QCOMPARE(t.mid(at + 1), saldo);
    }

    void balanceRule_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("debito");
        QTest::addColumn<double>("credito");
        QTest::addColumn<QString>("marca");
        // Debit over credit gives the difference as debito, marked D; credit over debit gives
        // credito, marked C. QCOMPARE on doubles is fuzzy, so 0.3 − 0.1, stored as
        // 0.19999999999999998, still matches 0.2.
        QTest::newRow("debit") << 1000.0 << 250.0 << 750.0 << 0.0 << "D";
        QTest::newRow("credit") << 0.1 << 0.3 << 0.0 << 0.2 << "C";
        // 0.1 + 0.2 is 0.30000000000000004 in double, not 0.3, yet saldo must treat it as balanced
        // and give no mark.
        QTest::newRow("balanced after float sums") << 0.1 + 0.2 << 0.3 << 0.0 << 0.0 << "";
    }
    void balanceRule()
    {
        QFETCH(double, d);
        QFETCH(double, c);
        QFETCH(double, debito);
        QFETCH(double, credito);
        QFETCH(QString, marca);
        const razaoreport::Saldo s = razaoreport::saldo(d, c);
        QCOMPARE(s.debito, debito);
        QCOMPARE(s.credito, credito);
        QCOMPARE(s.marca, marca);
    }

    // Headings that run over several columns (the book's title, an account's
    // title over its figures) must not fold the columns into one cell.
    void spreadsheetKeepsEveryText_data()
    {
        QTest::addColumn<int>("livro");
        // 0 is the final journal, 1 the period rascunho and 2 the ledger.
        QTest::newRow("diário") << 0;
        QTest::newRow("rascunho") << 1;
        QTest::newRow("razão") << 2;
    }
    void spreadsheetKeepsEveryText()
    {
        QFETCH(int, livro);
        const report::PageList pl = livro == 2 ? razao({}) : diario(livro == 0 ? Modo::Diario : Modo::RascunhoPeriodo, {});
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("livro.xlsx"));
        QVERIFY(report::exportXlsx(pl, file));
        const QString sheet = planilha(file);
        QVERIFY(!sheet.isEmpty());
        // Counts every cell opening in the sheet. The count must equal the non-empty texts on all
        // pages, so no text is merged away or dropped.
        QCOMPARE(int(sheet.count(QStringLiteral("<c r="))), naoVazios(pl));
    }

    // The text export: every amount ends at its heading's column, whatever
    // the length of the history or of the figure beside it.
    void textAmountsUnderTheirHeadings_data()
    {
        QTest::addColumn<int>("livro");
        QTest::newRow("diário") << 0;
        QTest::newRow("rascunho") << 1;
        QTest::newRow("razão") << 2;
    }
    void textAmountsUnderTheirHeadings()
    {
        QFETCH(int, livro);
        // Adds two April lines whose histories are far longer than their column, with the widest
        // amount, 999.999.999,99, on each side.
        testing::exec(*m_year, QStringLiteral(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP) VALUES "
            "(0, 7, '2008-04-01', '11111010000', 'PAGAMENTO REFERENTE À AQUISIÇÃO DE MATERIAIS DE CONSTRUÇÃO PARA A REFORMA DA ESCOLA MUNICIPAL', 999999999.99, NULL, 1, '5');"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, CREDI, IE, IMP) VALUES "
            "(0, 8, '2008-04-01', '21211010000', 'RECOLHIMENTO D''ÁGUA - FUNDO DE SANEAMENTO E OBRAS DA PREFEITURA MUNICIPAL DE SÃO JOSÉ', NULL, 999999999.99, 1, '5');"));
        const report::PageList pl = livro == 2 ? razao({}) : diario(livro == 0 ? Modo::Diario : Modo::RascunhoPeriodo, {});
        // Matches an amount in 1.234,56 form that is not part of a longer number: no digit, dot or
        // comma just before it, and no digit or comma just after it. 999.999.999,99 matches once,
        // as a whole.
        static const QRegularExpression valor(QStringLiteral("(?<![\\d.,])\\d{1,3}(\\.\\d{3})*,\\d\\d(?![\\d,])"));
        int conferidos = 0;
        for (int i = 0; i < pl.count(); ++i) {
            const QStringList linhas = report::pageAsText(pl, i).split(QLatin1Char('\n'));
            // The heading ends are reset on each page, and lines before a page's first heading
            // line are skipped. Inside this loop, the local linhas list hides the linhas() helper.
            int fimDebito = -1, fimCredito = -1;
            for (const QString& l : linhas) {
                if (l.contains(QStringLiteral("DÉBITO")) && l.contains(QStringLiteral("CRÉDITO"))) {
                    // These are the end columns of the headings. DÉBITO is 6 characters and
                    // CRÉDITO 7, with É counting as one, so a DÉBITO starting at column 80 ends at
                    // 86.
                    fimDebito = int(l.indexOf(QStringLiteral("DÉBITO"))) + 6;
                    fimCredito = int(l.indexOf(QStringLiteral("CRÉDITO"))) + 7;
                    continue;
                }
                if (fimDebito < 0)
                    continue;
                for (auto it = valor.globalMatch(l); it.hasNext();) {
                    const auto m = it.next();
                    const int fim = int(m.capturedEnd());
                    // Every amount must end exactly where one of the headings ends, whatever
                    // history stands beside it.
                    QVERIFY2(fim == fimDebito || fim == fimCredito,
                             qPrintable(QStringLiteral("'%1' ends at %2, headings at %3 and %4:\n%5").arg(m.captured()).arg(fim).arg(fimDebito).arg(fimCredito).arg(l)));
                    ++conferidos;
                }
            }
        }
        // Fails the test if no heading line was found and nothing was checked.
        QVERIFY(conferidos >= 4);
        // each long history is there whole, wrapped in its column
        const QString tudo = [&] {
            QString t;
            for (int i = 0; i < pl.count(); ++i)
                t += report::pageAsText(pl, i) + QLatin1Char('\n');
            return t;
        }();
        for (const char* palavra : {"MUNICIPAL", "REFORMA", "JOSÉ"})
            QVERIFY2(tudo.contains(QString::fromUtf8(palavra)), palavra);
    }

    // The screen draws the page at many scales; a history that fits its lines
    // on paper must fit them at every scale, or its last words are cut off.
    void historyFitsAtEveryScale()
    {
        // Adds two wrapped histories on 01/04, one short and one long, both in CAIXA, so they
        // appear in the journal and in the ledger.
        testing::exec(*m_year, QStringLiteral(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP) VALUES "
            "(0, 7, '2008-04-01', '11111010000', 'EMPENHO 47 - GRAFICA E EDITORA DO OESTE', 1, 1, '5');"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP) VALUES "
            "(0, 8, '2008-04-01', '11111010000', 'PAGAMENTO REFERENTE À AQUISIÇÃO DE MATERIAIS DE CONSTRUÇÃO PARA A REFORMA DA ESCOLA', 1, 1, '5');"));
        for (const report::PageList& pl : {diario(Modo::Diario, {}), razao({})})
            for (int i = 0; i < pl.count(); ++i)
                for (const auto& p : pl.items(i)) {
                    // Only texts the layout wraps are measured.
                    if (p.kind != report::Placed::Text || !p.wrap)
                        continue;
                    const QString t = pl.textOf(p, i);
                    const QFont f = report::qtFont(pl.fonts[size_t(p.font)]);
                    // lines the text takes at k pixels a millimetre, in the face painting uses
                    auto linhasEm = [&](double k) {
                        // The 8×8 image only sets the resolution: k px/mm is k·1000 dots per
                        // metre, so 3.8 gives 3800. fittingFont picks the face painted in the box
                        // at that scale. The line count is the wrapped height over one line's
                        // height, rounded.
                        QImage img(8, 8, QImage::Format_RGB32);
                        img.setDotsPerMeterX(int(k * 1000));
                        img.setDotsPerMeterY(int(k * 1000));
                        const QRectF box(0, 0, p.rect.width() * k, p.rect.height() * k);
                        const QFontMetricsF fm(report::fittingFont(f, t, box, &img), &img);
                        return qRound(fm.boundingRect(QRectF(0, 0, box.width(), 1e6), Qt::TextWordWrap, t).height() / fm.height());
                    };
                    // The paper reference is 10 px/mm, using the font as laid out and a box 10
                    // times its width in millimetres.
                    QImage papel(8, 8, QImage::Format_RGB32);
                    papel.setDotsPerMeterX(10000);
                    papel.setDotsPerMeterY(10000);
                    const QFontMetricsF fm(f, &papel);
                    const int noPapel = qRound(fm.boundingRect(QRectF(0, 0, p.rect.width() * 10, 1e6), Qt::TextWordWrap, t).height() / fm.height());
                    // Scales from 3 to 11.8 px/mm are tried, and none may need more lines than
                    // paper does.
                    for (double k : {3.0, 3.8, 4.5, 5.3, 5.9, 6.7, 8.0, 11.8})
                        QVERIFY2(linhasEm(k) <= noPapel, qPrintable(QStringLiteral("%1 at %2 px/mm").arg(t).arg(k)));
                }
    }

    // In the HTML pages a title fills no more than its column, as on paper:
    // a 45-character one stays clear of the account number beside it.
    void htmlKeepsThePrintedPitch()
    {
        // The title carries a doubled apostrophe for the SQL literal; impresso below is the text
        // as printed.
        const QString titulo = QStringLiteral("FUNDO D''ÁGUA E SANEAMENTO - CONTA ÚNICA DE SÃO");
        testing::exec(*m_year, QStringLiteral("UPDATE CONPLA_TCE SET TITCO='%1' WHERE BALCO='11111010000';").arg(titulo));
        const report::PageList pl = diario(Modo::Diario, {});
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("diario.html"));
        QVERIFY(report::exportHtml(pl, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // where a text starts and, for a browser's 0.6 em fixed-pitch face, where it ends (mm)
        auto extensao = [&](const QString& texto) -> std::pair<double, double> {
            // Finds the div whose whole content is the HTML-escaped text and reads its left, font
            // size and optional scaleX from the style. A text that is not found gives {-1, -1}.
            const QRegularExpression div(QStringLiteral("<div style=\"([^\"]*)\">") + QRegularExpression::escape(texto.toHtmlEscaped()) + QStringLiteral("</div>"));
            const QString estilo = div.match(html).captured(1);
            if (estilo.isEmpty())
                return {-1, -1};
            const double left = QRegularExpression(QStringLiteral("left:([0-9.]+)mm")).match(estilo).captured(1).toDouble();
            const double pt = QRegularExpression(QStringLiteral("font-size:([0-9.]+)pt")).match(estilo).captured(1).toDouble();
            const auto escala = QRegularExpression(QStringLiteral("scaleX\\(([0-9.]+)\\)")).match(estilo);
            const double k = escala.hasMatch() ? escala.captured(1).toDouble() : 1.0;
            // A character is 0.6 em wide, that is 0.6 × pt × 25.4 / 72 mm, times scaleX. At 6 pt
            // with no scale this is 1.27 mm, exactly 20 characters to the inch.
            return {left, left + texto.size() * 0.6 * pt * 25.4 / 72 * k};
        };
        const QString impresso = QString(titulo).replace(QStringLiteral("''"), QStringLiteral("'"));
        const auto t = extensao(impresso);
        const auto conta = extensao(QStringLiteral("11111010000"));
        QVERIFY(t.first > 0 && conta.first > 0);
        // The title must end before the account number starts.
        QVERIFY2(t.second < conta.first, qPrintable(QStringLiteral("%1 > %2").arg(t.second).arg(conta.first)));
        // 20 characters to the inch
        QVERIFY(std::abs((t.second - t.first) - impresso.size() * 25.4 / 20) < 0.1);
    }

    void accountCheck()
    {
        // Adds a title account with a blank GRUPO, to be checked against CAIXA, whose GRUPO is
        // 'F'.
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11110000000', ' ', 'DISPONIVEL');"));
        const auto titulo = razaoreport::verificaConta(*m_year, QStringLiteral("11110000000"));
        QVERIFY(titulo.encontrada && titulo.titulo);
        QCOMPARE(titulo.titco, QStringLiteral("DISPONIVEL"));
        // CAIXA is found but is not a title. '1111' is not found, although accounts start with it.
        const auto conta = razaoreport::verificaConta(*m_year, QStringLiteral("11111010000"));
        QVERIFY(conta.encontrada && !conta.titulo);
        QVERIFY(!razaoreport::verificaConta(*m_year, QStringLiteral("1111")).encontrada);
    }
};

QTEST_MAIN(TstLivros)
#include "tst_reports_livros.moc"
