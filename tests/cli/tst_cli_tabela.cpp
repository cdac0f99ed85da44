// The printouts as spreadsheet tables (--tabela), read back by a spreadsheet
// library as a user's program would, against the journal's own sums.
#include "TestDatabases.h"

#include "data/Credentials.h"
#include "demo/Demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

// Result of one program run: the exit code stays at -1 unless the process ended normally, and
// erros holds whatever it wrote to stderr.
struct Execucao {
    int codigo = -1;
    QString erros;
};

// Starts DIARIO_CLI with the given arguments and waits for it with no timeout. A crash or kill
// gives -1 in place of an exit code. Only stderr is kept, decoded as UTF-8, so failing checks can
// print the program's own messages.
Execucao cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(DIARIO_CLI), args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// Takes the interpreter at the fixed path when that file exists; otherwise it relies on QProcess
// finding "python3" on the PATH.
QString python()
{
    // Debian's interpreter carries python3-openpyxl
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// What tests/support/le_tabela.py read from the sheet.
QJsonObject leTabela(const QString& xlsx, const QStringList& valores, const QStringList& datas, const QStringList& textos)
{
    QProcess p;
    // The three column lists go to the script as three comma-joined arguments, so a column name
    // must not contain a comma.
    p.start(python(), {QStringLiteral(LE_TABELA), xlsx, valores.join(QLatin1Char(',')), datas.join(QLatin1Char(',')), textos.join(QLatin1Char(','))});
    p.waitForFinished(-1);
    const QByteArray out = p.readAllStandardOutput();
    // A failing script is only logged. If its stdout is not a JSON object, fromJson gives a null
    // document whose object() is empty, every lookup reads as 0 or empty, and the comparisons
    // below fail on that.
    if (p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(out).object();
}

// Converts a JSON array to strings. An element that is not a string becomes an empty QString, so a
// header cell that is not text makes the header comparison fail.
QStringList textos(const QJsonArray& a)
{
    QStringList out;
    for (const QJsonValue& v : a)
        out << v.toString();
    return out;
}

} // namespace

// Every slot shares one installation, built once in initTestCase and kept in m_dir for the whole
// run. Qt runs the slots in declaration order, so paginasEmCentavos adds its lines only after
// razao and outros have compared their sums.
class TstCliTabela : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    demo::Paths m_paths;

    // A figure of the year's database; the connection closes before the
    // program runs again (an embedded database has one process at a time).
    double sql(const QString& comando) const
    {
        // The connection lives only for this call. It is released when the function returns,
        // before the next cli run.
        const auto year = testing::connect(m_paths.yearDb, data::yearCredential());
        return testing::number(*year, comando);
    }

    // All outputs go inside the temporary directory. Rows of a data-driven test reuse one file
    // name, so each row overwrites the previous row's sheet.
    QString arquivo(const QString& nome) const { return m_dir.filePath(nome); }
    Execucao imprime(const QStringList& comando, const QString& xlsx)
    {
        // The installation directory comes first, then the subcommand with its options, and
        // --tabela with the target path always comes last.
        return cli(QStringList{QStringLiteral("--dir"), m_dir.path()} + comando + QStringList{QStringLiteral("--tabela"), xlsx});
    }

private slots:
    void initTestCase()
    {
        // Without a usable temporary directory there is nowhere to build the installation, so the
        // whole test case stops here.
        QVERIFY(m_dir.isValid());
        demo::Options opt;
        opt.dir = m_dir.path();
        opt.pendencias = false;
        m_paths = demo::createInstallation(opt);
        // the year's books as the accountant makes them: opening, the routine of the whole year, the closing
        QCOMPARE(cli({QStringLiteral("--dir"), m_dir.path(), QStringLiteral("abertura")}).codigo, 0);
        const Execucao r = cli({QStringLiteral("--dir"), m_dir.path(), QStringLiteral("rotina"), QStringLiteral("--de"), QStringLiteral("01/01/2008"),
                                QStringLiteral("--ate"), QStringLiteral("31/12/2008")});
        // The routine covers the full year 01/01/2008 to 31/12/2008, which gives every printout
        // below lines to show.
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        // the closing puts the year's totals in the chart
        const Execucao f = cli({QStringLiteral("--dir"), m_dir.path(), QStringLiteral("final"), QStringLiteral("--data"), QStringLiteral("31/12/2008")});
        QVERIFY2(f.codigo == 0, qPrintable(f.erros));
    }

    // The ledger's table: one header, one row per journal line of the
    // selection, amounts that add up to the journal's, dates as dates.
    void razao_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        // The condition is appended straight after a WHERE clause, so a non-empty one must start
        // with " AND".
        QTest::addColumn<QString>("condicao"); // the selection, written here in SQL
        // No options and no condition: the whole journal, every line that has an account found in
        // the chart.
        QTest::newRow("ano") << QStringList{} << QString();
        QTest::newRow("março") << QStringList{QStringLiteral("--de"), QStringLiteral("01/03/2008"), QStringLiteral("--ate"), QStringLiteral("31/03/2008")}
                               << QStringLiteral(" AND CAST(D.DATAE AS DATE) BETWEEN '2008-03-01' AND '2008-03-31'");
        QTest::newRow("caixa") << QStringList{QStringLiteral("--conta"), QStringLiteral("11111010000")} << QStringLiteral(" AND D.BALCO = '11111010000'");
        // a selection without lines prints a blank page; its table is the header alone
        QTest::newRow("sem linhas") << QStringList{QStringLiteral("--de"), QStringLiteral("01/01/2009"), QStringLiteral("--ate"), QStringLiteral("31/01/2009")}
                                    << QStringLiteral(" AND CAST(D.DATAE AS DATE) BETWEEN '2009-01-01' AND '2009-01-31'");
    }
    void razao()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(QString, condicao);
        const QString xlsx = arquivo(QStringLiteral("razao.xlsx"));
        const Execucao r = imprime(QStringList{QStringLiteral("imprime"), QStringLiteral("razao")} + opcoes, xlsx);
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));

        // Counts and sums come only from lines whose account exists in the chart (the JOIN) and
        // that have an account at all, so the table must leave out the same lines.
        const QString de = QStringLiteral(" FROM CONDIA_TCE D JOIN CONPLA_TCE C ON C.BALCO = D.BALCO WHERE D.BALCO IS NOT NULL") + condicao;
        const double linhas = sql(QStringLiteral("SELECT COUNT(*)") + de);
        // Débito and Crédito are checked as numbers in cents, Data as a real date, and Conta and
        // Histórico as text. Conta is text so leading zeros of the account code survive.
        const QJsonObject t = leTabela(xlsx, {QStringLiteral("Débito"), QStringLiteral("Crédito")}, {QStringLiteral("Data")},
                                       {QStringLiteral("Conta"), QStringLiteral("Histórico")});
        QCOMPARE(textos(t[QStringLiteral("header")].toArray()),
                 QStringList({QStringLiteral("Conta"), QStringLiteral("Título da conta"), QStringLiteral("Data"), QStringLiteral("Histórico"),
                              QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Sequência")}));
        QCOMPARE(t[QStringLiteral("rows")].toInt(), int(linhas));
        // header_again counts repeats of the header row inside the data. It must be 0, so page
        // breaks of the printout leave no trace in the table.
        QCOMPARE(t[QStringLiteral("header_again")].toInt(), 0);
        const QJsonObject somas = t[QStringLiteral("sums")].toObject();
        // Both sides are rounded to cents. For example, a journal sum of 1234.5678 becomes
        // 123456.78 × 100 rounded to 123457, then 1234.57, which is what a sheet holding cent
        // amounts adds up to.
        QCOMPARE(somas[QStringLiteral("Débito")].toDouble(), std::round(sql(QStringLiteral("SELECT SUM(D.DEBIT)") + de) * 100) / 100);
        QCOMPARE(somas[QStringLiteral("Crédito")].toDouble(), std::round(sql(QStringLiteral("SELECT SUM(D.CREDI)") + de) * 100) / 100);
        // Each key counts cells of the wrong kind. The key goes into the failure message so the
        // broken category is named.
        for (const char* k : {"not_numbers", "not_cents", "bad_format", "not_dates", "not_texts"})
            QVERIFY2(t[QString::fromLatin1(k)].toInt() == 0, k);
        // A2 freezes only the header row.
        QCOMPARE(t[QStringLiteral("freeze")].toString(), QStringLiteral("A2"));
        // The seven header columns run from A to G, and the filter covers the header plus one row
        // per line. For example, 250 journal lines give A1:G251.
        QCOMPARE(t[QStringLiteral("filter")].toString(), QStringLiteral("A1:G%1").arg(int(linhas) + 1));
    }

    // The other printouts: their header and a row per printed line.
    void outros_data()
    {
        QTest::addColumn<QStringList>("comando");
        QTest::addColumn<QStringList>("cabecalho");
        // A SELECT COUNT(*) over the year's database that gives the number of rows the table must
        // have.
        QTest::addColumn<QString>("contagem");
        // The columns that must hold numbers in cents. An empty list checks none.
        QTest::addColumn<QStringList>("valores");
        // February 2008 ends on the 29th because 2008 is a leap year. Unlike the ledger count,
        // this count has no BALCO IS NOT NULL filter.
        QTest::newRow("diário") << QStringList{QStringLiteral("imprime"), QStringLiteral("diario"), QStringLiteral("--de"), QStringLiteral("01/02/2008"),
                                               QStringLiteral("--ate"), QStringLiteral("29/02/2008")}
                                << QStringList{QStringLiteral("Data"), QStringLiteral("Conta"), QStringLiteral("Título da conta"), QStringLiteral("Histórico"),
                                               QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Sequência")}
                                << QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE D JOIN CONPLA_TCE C ON C.BALCO = D.BALCO "
                                                  "WHERE CAST(D.DATAE AS DATE) BETWEEN '2008-02-01' AND '2008-02-29'")
                                << QStringList{QStringLiteral("Débito"), QStringLiteral("Crédito")};
        QTest::newRow("balancete") << QStringList{QStringLiteral("balancete"), QStringLiteral("--de"), QStringLiteral("01/01/2008"), QStringLiteral("--ate"),
                                                  QStringLiteral("31/12/2008")}
                                   << QStringList{QStringLiteral("Conta"), QStringLiteral("Título da conta"), QStringLiteral("Saldo anterior"),
                                                  QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Saldo atual")}
                                   // level 1 and 2 titles of every class, level 3 of classes 1, 2, 5 and 6
                                   << QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO LIKE '__000000000' "
                                                     "OR (BALCO LIKE '___00000000' AND LEFT(BALCO, 1) IN ('1', '2', '5', '6'))")
                                   << QStringList{QStringLiteral("Saldo anterior"), QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Saldo atual")};
        // The plain chart prints every account, so the count has no condition.
        QTest::newRow("plano") << QStringList{QStringLiteral("plano"), QStringLiteral("imprime")}
                               << QStringList{QStringLiteral("Conta"), QStringLiteral("Título"), QStringLiteral("GR")}
                               << QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE") << QStringList{};
        QTest::newRow("plano com valores") << QStringList{QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--valores")}
                                           << QStringList{QStringLiteral("Conta"), QStringLiteral("Título"), QStringLiteral("Crédito"), QStringLiteral("Débito"),
                                                          QStringLiteral("Saldo"), QStringLiteral("GR")}
                                           // the page printout leaves accounts without movement out, and so does the table
                                           << QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE WHERE COALESCE(DEBIT, 0) <> 0 OR COALESCE(CREDIT, 0) <> 0")
                                           << QStringList{QStringLiteral("Crédito"), QStringLiteral("Débito"), QStringLiteral("Saldo")};
    }
    void outros()
    {
        QFETCH(QStringList, comando);
        QFETCH(QStringList, cabecalho);
        QFETCH(QString, contagem);
        QFETCH(QStringList, valores);
        const QString xlsx = arquivo(QStringLiteral("outro.xlsx"));
        const Execucao r = imprime(comando, xlsx);
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        // Only the diário row has a Data column, so only that row asks the script to check dates.
        // Conta is checked as text in every printout.
        const QJsonObject t = leTabela(xlsx, valores, cabecalho.contains(QStringLiteral("Data")) ? QStringList{QStringLiteral("Data")} : QStringList{},
                                       {QStringLiteral("Conta")});
        QCOMPARE(textos(t[QStringLiteral("header")].toArray()), cabecalho);
        const double linhas = sql(contagem);
        // A count of zero would make the row comparison pass without showing anything, so the
        // selection must have lines.
        QVERIFY(linhas > 0);
        QCOMPARE(t[QStringLiteral("rows")].toInt(), int(linhas));
        for (const char* k : {"not_numbers", "not_cents", "bad_format", "not_dates", "not_texts"})
            QVERIFY2(t[QString::fromLatin1(k)].toInt() == 0, k);
        QCOMPARE(t[QStringLiteral("freeze")].toString(), QStringLiteral("A2"));
    }

    // The page image keeps the pages' rows, but its amounts are numbers in
    // cents (sums of binary fractions leave tails) and so are the balances.
    void paginasEmCentavos()
    {
        {
            // amounts as binary fractions store them: a tail on a line, and sums that grow one
            const auto year = testing::connect(m_paths.yearDb, data::yearCredential());
            // Each INSERT takes MAX(SEQUENCIA) + 1 after the previous one has run, so the three
            // lines get consecutive numbers. The credits 0.1 and 0.2 add up in binary floating
            // point to 0.30000000000000004, which is the kind of tail the page image must round
            // away.
            testing::exec(*year, QStringLiteral(
                "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP) "
                "SELECT MAX(SEQUENCIA) + 1, MAX(SEQ) + 1, '2008-12-30', '11111010000', 'RATEIO', 885220.3099999998, 9, 'T' FROM CONDIA_TCE;"
                "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, CREDI, IE, IMP) "
                "SELECT MAX(SEQUENCIA) + 1, MAX(SEQ) + 1, '2008-12-30', '11111010000', 'RATEIO', 0.1, 9, 'T' FROM CONDIA_TCE;"
                "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, CREDI, IE, IMP) "
                "SELECT MAX(SEQUENCIA) + 1, MAX(SEQ) + 1, '2008-12-30', '11111010000', 'RATEIO', 0.2, 9, 'T' FROM CONDIA_TCE"));
        }
        const QString xlsx = arquivo(QStringLiteral("razao-paginas.xlsx"));
        // --xlsx writes the page image, not the --tabela table. The three lines added above stay
        // in the database for the slots that follow.
        const Execucao r = cli({QStringLiteral("--dir"), m_dir.path(), QStringLiteral("imprime"), QStringLiteral("razao"), QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        QProcess p;
        // --paginas reads the page-style sheet. "S A L D O" is passed as the caption to look for
        // beside each balance.
        p.start(python(), {QStringLiteral(LE_TABELA), xlsx, QStringLiteral("--paginas"), QStringLiteral("S A L D O")});
        p.waitForFinished(-1);
        const QJsonObject t = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        // The sheet must hold some numeric cells; otherwise a not_cents of 0 would prove nothing.
        QVERIFY(t[QStringLiteral("numbers")].toInt() > 0);
        QCOMPARE(t[QStringLiteral("not_cents")].toInt(), 0);
        // one balance per account with lines, each beside a number unless it is zero
        const int contas = int(sql(QStringLiteral("SELECT COUNT(DISTINCT D.BALCO) FROM CONDIA_TCE D JOIN CONPLA_TCE C ON C.BALCO = D.BALCO")));
        // An account counts as zeroed when its debit and credit sums are equal once both are
        // rounded to cents. This way a credit total of 0.1 + 0.2 still equals a debit of 0.30.
        const int zeradas = int(sql(QStringLiteral("SELECT COUNT(*) FROM (SELECT D.BALCO FROM CONDIA_TCE D JOIN CONPLA_TCE C ON C.BALCO = D.BALCO "
                                                   "GROUP BY D.BALCO HAVING ROUND(SUM(D.DEBIT), 2) = ROUND(SUM(D.CREDI), 2))")));
        QCOMPARE(t[QStringLiteral("caption_rows")].toInt(), contas);
        // A zeroed account still has its caption row but no number beside it, hence contas -
        // zeradas.
        QCOMPARE(t[QStringLiteral("caption_numbers")].toInt(), contas - zeradas);
    }

    // A printout that has no table says so and writes nothing.
    void semTabela()
    {
        const QString xlsx = arquivo(QStringLiteral("historicos.xlsx"));
        const Execucao r = imprime({QStringLiteral("historicos"), QStringLiteral("imprime")}, xlsx);
        // Exit code 2 is the failure this printout must give when asked for a table.
        QCOMPARE(r.codigo, 2);
        QVERIFY2(r.erros.contains(QStringLiteral("Este relatório não tem tabela.")), qPrintable(r.erros));
        // The check for the missing table must come before any file is created; otherwise an empty
        // or partial file would be left behind.
        QVERIFY(!QFile::exists(xlsx));
    }
};

// Runs without a GUI application, because every check goes through separate processes and the
// database.
QTEST_GUILESS_MAIN(TstCliTabela)
#include "tst_cli_tabela.moc"
