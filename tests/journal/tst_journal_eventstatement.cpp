// How a group's statement is built for a period, a vínculo and an entity,
// and how a row's account is resolved in the chart.
#include "journal/ContaLancamento.h"
#include "journal/EventStatement.h"

#include <QSet>
#include <QtTest>

class TstEventStatement : public QObject {
    Q_OBJECT
    static evento::Escopo ano(const QString& vg = {}, const QString& vc = {}, const QString& ent = {})
    {
        return {QDate(2008, 1, 1), QDate(2008, 12, 31), vg, vc, ent};
    }

private slots:
    void comando_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("vg");
        QTest::addColumn<QString>("vc");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("plain") << "SELECT V AS VALOR FROM T WHERE X = 1" << "" << ""
                               << "SELECT V AS VALOR FROM T WHERE D>='01/01/2008'  AND D<='12/31/2008'  AND ( X = 1) ";
        QTest::newRow("an OR stays inside the period")
            << "SELECT V FROM T WHERE A=1 OR B=2 ORDER BY V" << "" << ""
            << "SELECT V FROM T WHERE D>='01/01/2008'  AND D<='12/31/2008'  AND ( A=1 OR B=2 ) ORDER BY V";
        QTest::newRow("sub-query in the condition keeps the outer WHERE")
            << "SELECT V FROM T WHERE T.K IN (SELECT K FROM U WHERE U.Z = 'S')" << "" << ""
            << "SELECT V FROM T WHERE D>='01/01/2008'  AND D<='12/31/2008'  AND ( T.K IN (SELECT K FROM U WHERE U.Z = 'S')) ";
        QTest::newRow("sub-query in the columns")
            << "SELECT (SELECT MAX(Q) FROM U WHERE U.K=T.K) AS VALOR FROM T where T.A='x' GROUP BY 1" << "" << ""
            << "SELECT (SELECT MAX(Q) FROM U WHERE U.K=T.K) AS VALOR FROM T where D>='01/01/2008'  AND D<='12/31/2008'  AND ( T.A='x' ) GROUP BY 1";
        QTest::newRow("WHERE in a literal or comment is not a WHERE")
            << "SELECT 'WHERE' AS W /* WHERE */ FROM T WHERE(A=1)" << "" << ""
            << "SELECT 'WHERE' AS W /* WHERE */ FROM T WHERE D>='01/01/2008'  AND D<='12/31/2008'  AND ((A=1)) ";
        QTest::newRow("vínculo by qualified reference")
            << "SELECT E.VALOR, E.VINGRUPO, e.vincodigo FROM E WHERE E.K=1" << "00" << "1"
            << "SELECT E.VALOR, E.VINGRUPO, e.vincodigo FROM E WHERE D>='01/01/2008'  AND E.VINGRUPO LIKE '00%' AND e.vincodigo LIKE '1%'"
               " AND D<='12/31/2008'  AND ( E.K=1) ";
        QTest::newRow("vínculo inside a function call")
            << "SELECT COALESCE(E.VINGRUPO,'001') AS VINGRUPO FROM E WHERE E.K=1" << "0'1" << ""
            << "SELECT COALESCE(E.VINGRUPO,'001') AS VINGRUPO FROM E WHERE D>='01/01/2008'  AND E.VINGRUPO LIKE '0''1%'"
               " AND D<='12/31/2008'  AND ( E.K=1) ";
        QTest::newRow("no VINCODIGO column, no condition")
            << "SELECT VINGRUPONOME FROM E WHERE 1=1" << "" << "7"
            << "SELECT VINGRUPONOME FROM E WHERE D>='01/01/2008'  AND D<='12/31/2008'  AND ( 1=1) ";
        QTest::newRow("trailing comment") << "SELECT V FROM T WHERE A=1 -- last" << "" << ""
                                          << "SELECT V FROM T WHERE D>='01/01/2008'  AND D<='12/31/2008'  AND ( A=1 -- last\n) ";
    }
    void comando()
    {
        QFETCH(QString, sql);
        QFETCH(QString, vg);
        QFETCH(QString, vc);
        QFETCH(QString, esperado);
        const evento::Comando c = evento::comandoGrupo(sql, QStringLiteral("D"), ano(vg, vc));
        QCOMPARE(c.sql, esperado);
        QVERIFY(c.filtroEntidade.isEmpty());
    }

    void semWhere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("none") << "SELECT 1 AS VALOR FROM RDB$DATABASE";
        QTest::newRow("only in a sub-query") << "SELECT (SELECT 1 FROM T WHERE K=1) AS VALOR FROM RDB$DATABASE";
        QTest::newRow("only in a literal") << "SELECT 'WHERE' FROM T";
    }
    void semWhere()
    {
        QFETCH(QString, sql);
        QVERIFY_THROWS_EXCEPTION(evento::SemWhere, evento::comandoGrupo(sql, QStringLiteral("D"), ano()));
        QCOMPARE(evento::posicaoWhere(sql), -1);
    }

    void entidade_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("diario");
        QTest::newRow("two digits") << "01 - PREFEITURA" << "EMPRESA = '01'" << " AND UG = '01'";
        QTest::newRow("above 99") << "100 - CONSORCIO" << "EMPRESA = '100'" << " AND UG = '100'";
        QTest::newRow("quoted") << "1' - X" << "EMPRESA = '1'''" << " AND UG = '1'''";
    }
    void entidade()
    {
        QFETCH(QString, item);
        QFETCH(QString, filtro);
        QFETCH(QString, diario);
        const evento::Escopo e = ano({}, {}, evento::codigoEntidade(item));
        QCOMPARE(evento::comandoGrupo(QStringLiteral("SELECT 1 FROM T WHERE 1=1"), QStringLiteral("D"), e).filtroEntidade, filtro);
        QCOMPARE(evento::condicaoDiario(e), diario);
    }

    void condicaoDiario()
    {
        QCOMPARE(evento::condicaoDiario(ano(QStringLiteral("00"), QStringLiteral("1"))),
                 QStringLiteral(" AND VINGRUPO LIKE '00%' AND VINCODIGO LIKE '1%'"));
        QCOMPARE(evento::condicaoDiario(ano()), QString());
    }

    void resolveConta_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("resolvida");
        QTest::newRow("exists") << "11111010000" << "11111010000";
        QTest::newRow("zeroed from the right") << "11111010099" << "11111010000";
        QTest::newRow("only the class left is refused") << "35999999999" << "";
        QTest::newRow("short code filled") << "111110100" << "11111010000";
        QTest::newRow("empty") << "" << "";
    }
    void resolveConta()
    {
        QFETCH(QString, conta);
        QFETCH(QString, resolvida);
        const QSet<QString> plano{QStringLiteral("11111010000"), QStringLiteral("30000000000")};
        QCOMPARE(evento::resolveConta(conta, [&](const QString& c) { return plano.contains(c); }), resolvida);
    }

    void contaDaLinha()
    {
        QCOMPARE(evento::contaDaLinha(QStringLiteral("21210010000"), QString(), QStringLiteral("3319")), QStringLiteral("21210010000"));
        QCOMPARE(evento::contaDaLinha(QStringLiteral("30000000000"), QStringLiteral("S"), QStringLiteral("3319")), QStringLiteral("33190000000"));
    }
};

QTEST_GUILESS_MAIN(TstEventStatement)
#include "tst_journal_eventstatement.moc"
