// How a group's statement is built for a period, a vínculo and an entity,
// run on a small table of a fresh year database, and how a row's account is
// resolved in the chart.
#include "TestDatabases.h"

#include "journal/ContaLancamento.h"
#include "journal/EventStatement.h"
#include "platform/db/ClientDataSet.h"

#include <QSet>
#include <QtTest>

namespace {

// A row of the table T the statements read; U is a side table for sub-queries.
struct Linha {
    // The key runs from 1 to 84 and links a row to its two rows in U. The period test reads d; the
    // statements filter on the integer columns.
    int k = 0;
    QDate d;
    // initTestCase fills these from the key: v is ten times k, a is k % 3, b is (k / 7) % 3 and x
    // is (k / 3) % 2, so every filter value turns up in several rows.
    int v = 0, a = 0, b = 0, x = 0;
    // empresa is what the group's client filter matches through EMPRESA. ug is what the journal
    // condition matches through UG. The vínculo pair is matched by prefix.
    QString empresa, ug, vinGrupo, vinCodigo;
};
struct LinhaU {
    // There are two rows per key, so a MAX over U.K = T.K chooses between two values of q.
    int k = 0;
    QString z;
    int q = 0;
};

// Rows fall on the day before kDe and the day after kAte, so a filter that is off by a day at
// either end fails.
const QDate kDe(2008, 2, 3);
const QDate kAte(2008, 11, 5);

// Empty strings mean no vínculo or entity restriction. The "none" case in condicaoDiario expects
// every row back in that case.
evento::Escopo escopo(const QString& vg = {}, const QString& vc = {}, const QString& ent = {})
{
    return {kDe, kAte, vg, vc, ent};
}

// Both ends are inclusive, which is what each expected list assumes of the period the routine
// adds.
bool noPeriodo(const Linha& l) { return l.d >= kDe && l.d <= kAte; }

// Joins with the same separator executa puts between fields, so expected and actual rows compare
// as plain strings.
QString juntas(const QStringList& colunas) { return colunas.join(QLatin1Char('|')); }

} // namespace

class TstEventStatement : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDatabases> m_dbs;
    std::unique_ptr<db::Connection> m_ano;
    std::vector<Linha> m_t;
    std::vector<LinhaU> m_u;

    // The rows of T that pass `filtro`, each as `colunas` gives it, sorted.
    QStringList esperadas(const std::function<bool(const Linha&)>& filtro, const std::function<QString(const Linha&)>& colunas) const
    {
        QStringList out;
        for (const Linha& l : m_t)
            if (filtro(l))
                out << colunas(l);
        // Both sides are sorted because the result order is not part of what is checked, even
        // where the statement has its own ORDER BY.
        out.sort();
        return out;
    }

    // The rows the statement returns, as the routine reads them (client
    // filter applied), sorted.
    QStringList executa(const QString& sql, const QString& filtro = {})
    {
        db::ClientDataSet ds;
        ds.connection = m_ano.get();
        ds.commandText = sql;
        try {
            ds.open();
            // The entity filter goes on the open dataset as a client-side filter expression, not
            // into the SQL. This is how the routine reads the group's rows.
            if (!filtro.isEmpty()) {
                ds.setFilter(filtro);
                ds.setFiltered(true);
            }
        } catch (const db::DbError& e) {
            // A database error becomes the only row, so the QCOMPARE prints the message instead of
            // aborting the test function.
            return {e.text()};
        }
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList colunas;
            // Every field is read as text, in column order.
            for (int i = 0; i < ds.fieldCount(); ++i)
                colunas << ds.field(i).asString();
            out << juntas(colunas);
        }
        out.sort();
        return out;
    }

private slots:
    // Dates on both sides of the period's ends, and values, entities and
    // vínculos that share prefixes.
    void initTestCase()
    {
        // Date index is k % 7, so each of the 7 dates gets 12 of the 84 rows. For example k = 1
        // falls on the day before kDe (out) and k = 2 on kDe (in).
        const QList<QDate> datas{QDate(2007, 6, 15), kDe.addDays(-1), kDe, QDate(2008, 6, 15), kAte, kAte.addDays(1), QDate(2009, 6, 15)};
        // "1", "10", "100", "01" and "001" share prefixes, so an entity match done by prefix would
        // pull in other entities' rows. "1'" checks that the quote is escaped.
        const QStringList empresas{"01", "1", "10", "100", "1'", "001"};
        const QStringList grupos{"001", "002", "010", "0'1X", "100"};
        const QStringList codigos{"1", "12", "21", "7"};
        // Example for k = 7: 2007-06-15, v 70, a 1, b 1, x 0, empresa "1", ug "1", group "010",
        // code "12".
        for (int k = 1; k <= 84; ++k)
            m_t.push_back({k, datas[k % 7], 10 * k, k % 3, (k / 7) % 3, (k / 3) % 2, empresas[k % 6], empresas[(k / 5) % 6], grupos[k % 5],
                           codigos[(k / 5) % 4]});
        for (int k = 1; k <= 84; ++k) {
            // The first row has Z 'S' only for multiples of 4, with Q = 7k mod 11. The second is
            // always 'N' with Q = 3k mod 11. For k = 4 the Q values are 6 and 1.
            m_u.push_back({k, k % 4 == 0 ? QStringLiteral("S") : QStringLiteral("N"), (k * 7) % 11});
            m_u.push_back({k, QStringLiteral("N"), (k * 3) % 11});
        }

        m_dbs = std::make_unique<testing::TestDatabases>();
        m_ano = m_dbs->year();
        // U's dates all lie outside the period: a period put inside a
        // sub-query on U leaves it empty
        QString sql = QStringLiteral("CREATE TABLE T (K INTEGER, D DATE, V INTEGER, A INTEGER, B INTEGER, X INTEGER, EMPRESA VARCHAR(5),"
                                     " UG VARCHAR(5), VINGRUPO VARCHAR(5), VINCODIGO VARCHAR(5), VINGRUPONOME VARCHAR(20));"
                                     "CREATE TABLE U (K INTEGER, D DATE, Z CHAR(1), Q INTEGER);");
        // VINGRUPONOME holds "NOME " plus the group. It lets a statement show a vínculo name
        // without selecting VINCODIGO.
        testing::exec(*m_ano, sql);
        sql.clear();
        for (const Linha& l : m_t)
            sql += QStringLiteral("INSERT INTO T VALUES (%1, '%2', %3, %4, %5, %6, %7, %8, %9, %10, %11);")
                       .arg(l.k)
                       .arg(l.d.toString(Qt::ISODate))
                       .arg(l.v)
                       .arg(l.a)
                       .arg(l.b)
                       .arg(l.x)
                       .arg(db::quoted(l.empresa), db::quoted(l.ug), db::quoted(l.vinGrupo), db::quoted(l.vinCodigo),
                            db::quoted(QStringLiteral("NOME ") + l.vinGrupo));
        for (const LinhaU& u : m_u)
            sql += QStringLiteral("INSERT INTO U VALUES (%1, '2001-01-01', %2, %3);").arg(u.k).arg(db::quoted(u.z)).arg(u.q);
        testing::exec(*m_ano, sql);
    }
    void cleanupTestCase()
    {
        // The connection is dropped before the databases it was opened on.
        m_ano.reset();
        m_dbs.reset();
    }

    void comando_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("vg");
        QTest::addColumn<QString>("vc");
        QTest::addColumn<QStringList>("esperado");
        const auto v = [](const Linha& l) { return QString::number(l.v); };
        // Only X = 1 is in the statement. The period is the routine's own addition, and the
        // expected list applies noPeriodo to check it.
        QTest::newRow("plain") << "SELECT V AS VALOR FROM T WHERE X = 1" << "" << ""
                               << esperadas([](const Linha& l) { return noPeriodo(l) && l.x == 1; }, v);
        // If the period were ANDed with only one side of the OR, rows outside the period with A =
        // 1 would come back. The period condition must also leave the ORDER BY runnable.
        QTest::newRow("an OR stays inside the period")
            << "SELECT V FROM T WHERE A=1 OR B=2 ORDER BY V" << "" << ""
            << esperadas([](const Linha& l) { return noPeriodo(l) && (l.a == 1 || l.b == 2); }, v);
        // These are the keys whose U rows include a 'S', which are the multiples of 4.
        QSet<int> comS;
        for (const LinhaU& u : m_u)
            if (u.z == QLatin1String("S"))
                comS.insert(u.k);
        QTest::newRow("sub-query in the condition keeps the outer WHERE")
            << "SELECT V FROM T WHERE T.K IN (SELECT K FROM U WHERE U.Z = 'S')" << "" << ""
            << esperadas([&](const Linha& l) { return noPeriodo(l) && comS.contains(l.k); }, v);
        QMap<int, int> maiorQ;
        for (const LinhaU& u : m_u)
            maiorQ[u.k] = std::max(maiorQ.value(u.k, u.q), u.q);
        // The period must go only on the outer WHERE, which is lowercase here. Since U's dates lie
        // outside the period, a period inside the sub-query would turn every MAX into NULL.
        QTest::newRow("sub-query in the columns")
            << "SELECT (SELECT MAX(Q) FROM U WHERE U.K=T.K) AS VALOR FROM T where T.A=1 GROUP BY T.K" << "" << ""
            << esperadas([](const Linha& l) { return noPeriodo(l) && l.a == 1; }, [&](const Linha& l) { return QString::number(maiorQ.value(l.k)); });
        // The 'WHERE' literal and the comment come before the real clause, which has no space
        // before its parenthesis. Each row reads back as the key followed by the literal.
        QTest::newRow("WHERE in a literal or comment is not a WHERE")
            << "SELECT K, 'WHERE' AS W /* WHERE */ FROM T WHERE(A=1)" << "" << ""
            << esperadas([](const Linha& l) { return noPeriodo(l) && l.a == 1; },
                         [](const Linha& l) { return QString::number(l.k) + QStringLiteral("|WHERE"); });
        // The group prefix "00" keeps "001" and "002" but not "010". The code prefix "1" keeps "1"
        // and "12" but not "21". The columns are alias-qualified, one of them in lowercase.
        QTest::newRow("vínculo by qualified reference")
            << "SELECT E.V, E.VINGRUPO, e.vincodigo FROM T E WHERE E.K>0" << "00" << "1"
            << esperadas([](const Linha& l) { return noPeriodo(l) && l.vinGrupo.startsWith("00") && l.vinCodigo.startsWith("1"); },
                         [](const Linha& l) { return juntas({QString::number(l.v), l.vinGrupo, l.vinCodigo}); });
        // The prefix "0'1" holds a quote and matches only "0'1X". The column is found inside
        // COALESCE.
        QTest::newRow("vínculo inside a function call")
            << "SELECT E.V, COALESCE(E.VINGRUPO,'001') AS VINGRUPO FROM T E WHERE E.K>0" << "0'1" << ""
            << esperadas([](const Linha& l) { return noPeriodo(l) && l.vinGrupo.startsWith("0'1"); },
                         [](const Linha& l) { return juntas({QString::number(l.v), l.vinGrupo}); });
        // A code prefix is given, yet every row in the period is expected: without a VINCODIGO
        // column the routine adds no code condition.
        QTest::newRow("no VINCODIGO column, no condition")
            << "SELECT V, VINGRUPONOME FROM T WHERE 1=1" << "" << "7"
            << esperadas(noPeriodo, [](const Linha& l) { return juntas({QString::number(l.v), QStringLiteral("NOME ") + l.vinGrupo}); });
        // A condition appended after the WHERE text must not land inside the trailing line
        // comment.
        QTest::newRow("trailing comment") << "SELECT V FROM T WHERE A=1 -- last" << "" << ""
                                          << esperadas([](const Linha& l) { return noPeriodo(l) && l.a == 1; }, v);
    }
    void comando()
    {
        QFETCH(QString, sql);
        QFETCH(QString, vg);
        QFETCH(QString, vc);
        QFETCH(QStringList, esperado);
        // A non-empty expected list keeps the comparison from passing when both sides are empty.
        QVERIFY(!esperado.isEmpty());
        const evento::Comando c = evento::comandoGrupo(sql, QStringLiteral("D"), escopo(vg, vc));
        // The scope has no entity, so the routine leaves no client filter.
        QVERIFY(c.filtroEntidade.isEmpty());
        QCOMPARE(executa(c.sql), esperado);
    }

    void semWhere_data()
    {
        QTest::addColumn<QString>("sql");
        // None of these has a WHERE at the top level of the statement.
        QTest::newRow("none") << "SELECT 1 AS VALOR FROM RDB$DATABASE";
        QTest::newRow("only in a sub-query") << "SELECT (SELECT 1 FROM T WHERE K=1) AS VALOR FROM RDB$DATABASE";
        QTest::newRow("only in a literal") << "SELECT 'WHERE' FROM T";
    }
    void semWhere()
    {
        QFETCH(QString, sql);
        // Both calls must agree that no WHERE was found: comandoGrupo throws SemWhere and
        // posicaoWhere gives -1.
        QVERIFY_THROWS_EXCEPTION(evento::SemWhere, evento::comandoGrupo(sql, QStringLiteral("D"), escopo()));
        QCOMPARE(evento::posicaoWhere(sql), -1);
    }

    // The entity is the whole code: the group's rows by EMPRESA, the
    // journal lines a run replaces by UG.
    void entidade_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("codigo");
        // codigoEntidade keeps the text before " - ", for example "100 - CONSORCIO" gives "100".
        QTest::newRow("two digits") << "01 - PREFEITURA" << "01";
        QTest::newRow("above 99") << "100 - CONSORCIO" << "100";
        QTest::newRow("quoted") << "1' - X" << "1'";
    }
    void entidade()
    {
        QFETCH(QString, item);
        QFETCH(QString, codigo);
        const evento::Escopo e = escopo({}, {}, evento::codigoEntidade(item));
        const evento::Comando c = evento::comandoGrupo(QStringLiteral("SELECT K, EMPRESA FROM T WHERE 1=1"), QStringLiteral("D"), e);
        const QStringList doGrupo = esperadas([&](const Linha& l) { return noPeriodo(l) && l.empresa == codigo; },
                                              [](const Linha& l) { return juntas({QString::number(l.k), l.empresa}); });
        QVERIFY(!doGrupo.isEmpty());
        // The group's rows are matched on EMPRESA as the whole code, so "100" must not bring in
        // "10", "1" or "001".
        QCOMPARE(executa(c.sql, c.filtroEntidade), doGrupo);
        const QStringList doDiario = esperadas([&](const Linha& l) { return l.ug == codigo; }, [](const Linha& l) { return QString::number(l.k); });
        QVERIFY(!doDiario.isEmpty());
        // The journal condition is appended after "WHERE 1=1" with nothing in between. It selects
        // by UG and carries no period, since the expected list ignores dates.
        QCOMPARE(executa(QStringLiteral("SELECT K FROM T WHERE 1=1") + evento::condicaoDiario(e)), doDiario);
    }

    void condicaoDiario_data()
    {
        QTest::addColumn<QString>("vg");
        QTest::addColumn<QString>("vc");
        QTest::newRow("both prefixes") << "00" << "1";
        QTest::newRow("group only") << "0'1" << "";
        QTest::newRow("none") << "" << "";
    }
    void condicaoDiario()
    {
        QFETCH(QString, vg);
        QFETCH(QString, vc);
        // No period here either: the journal condition restricts only the vínculo prefixes.
        const QStringList esperado = esperadas([&](const Linha& l) { return l.vinGrupo.startsWith(vg) && l.vinCodigo.startsWith(vc); },
                                               [](const Linha& l) { return QString::number(l.k); });
        QVERIFY(!esperado.isEmpty());
        QCOMPARE(executa(QStringLiteral("SELECT K FROM T WHERE 1=1") + evento::condicaoDiario(escopo(vg, vc))), esperado);
    }

    void resolveConta_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("resolvida");
        QTest::newRow("exists") << "11111010000" << "11111010000";
        // Trailing digits are zeroed until a code in the chart turns up, giving "11111010000".
        QTest::newRow("zeroed from the right") << "11111010099" << "11111010000";
        // Zeroing would reach "30000000000", which is in the chart, but a result that keeps only
        // the class is refused and comes back empty.
        QTest::newRow("only the class left is refused") << "35999999999" << "";
        // A nine-digit code is filled with zeros to eleven digits before the lookup.
        QTest::newRow("short code filled") << "111110100" << "11111010000";
        QTest::newRow("empty") << "" << "";
    }
    void resolveConta()
    {
        QFETCH(QString, conta);
        QFETCH(QString, resolvida);
        // The chart holds one full account and one class-only account, which is what makes the
        // refusal case reachable.
        const QSet<QString> plano{QStringLiteral("11111010000"), QStringLiteral("30000000000")};
        QCOMPARE(contalancamento::resolveConta(conta, [&](const QString& c) { return plano.contains(c); }), resolvida);
    }

    void contaDaLinha()
    {
        // With an empty second argument the account is kept as given.
        QCOMPARE(contalancamento::contaDaLinha(QStringLiteral("21210010000"), QString(), QStringLiteral("3319")), QStringLiteral("21210010000"));
        // With "S" the account is replaced by the four-digit code followed by zeros to eleven
        // digits.
        QCOMPARE(contalancamento::contaDaLinha(QStringLiteral("30000000000"), QStringLiteral("S"), QStringLiteral("3319")), QStringLiteral("33190000000"));
    }
};

QTEST_GUILESS_MAIN(TstEventStatement)
#include "tst_journal_eventstatement.moc"
