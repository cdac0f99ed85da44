// The demo installation: files, databases, and events whose SQL runs on the
// demo year, follows the contract and balances.
#include "TestDatabases.h"

#include "data/Credentials.h"
#include "demo/Demo.h"

#include <QtTest>

// The demo installation is created once in a temporary directory shared by all tests, and m_dir
// removes it when the object is destroyed. m_year and m_events stay open for the whole run.
class TstDemo : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    demo::Paths m_paths;
    std::unique_ptr<db::Connection> m_year, m_events;

    // The period spliced after the last WHERE, as the routine generation does.
    static QString forYear(const QString& sql, const QString& dateColumn)
    {
        // The search is case-insensitive, and p + 5 is just past "WHERE". For example, "... WHERE
        // F.EXTRA = 'N'" with R.DTLAN becomes "... WHERE R.DTLAN>='01/01/2008' AND
        // R.DTLAN<='12/31/2008' AND  F.EXTRA = 'N'". The dates are month/day/year.
        const int p = sql.toUpper().lastIndexOf(QLatin1String("WHERE"));
        // With no date column or no WHERE, the SQL is used unchanged.
        if (dateColumn.isEmpty() || p < 0)
            return sql;
        return sql.left(p + 5) + QStringLiteral(" %1>='01/01/2008' AND %1<='12/31/2008' AND ").arg(dateColumn) + sql.mid(p + 5);
    }

private slots:
    void initTestCase()
    {
        demo::Options opt;
        opt.dir = m_dir.path();
        m_paths = demo::createInstallation(opt);
        m_year = testing::connect(m_paths.yearDb, data::yearCredential());
        m_events = testing::connect(m_paths.eventsDb, data::auxiliaryCredential());
    }

    void files()
    {
        QVERIFY(QFile::exists(m_paths.kvirIni));
        QVERIFY(QFile::exists(m_paths.xjqpaIni));
        QVERIFY(QFile::exists(m_paths.auditDb));
        QFile ini(m_paths.kvirIni);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.contains("Ano=2008\r\n"));
        // The year path must point into dados/KVIR_8/ under the temporary directory, with CRLF
        // line ends.
        QVERIFY(text.contains("Caminho_Base_Dados=" + m_dir.path().toUtf8() + "/dados/KVIR_8/"));
    }

    // Checks that the demo year covers what the other features need. It has at least 200 accounts
    // and over 20 with group ' '. Linked bank accounts outnumber the unlinked ones, and every
    // expense kind appears. The audit chart has as many rows as the year chart.
    void municipality()
    {
        auto count = [&](const char* sql) { return m_year->scalar(QString::fromLatin1(sql)).toInt(); };
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString(), QStringLiteral("2008"));
        QVERIFY(count("SELECT COUNT(*) FROM CONPLA_TCE") >= 200);
        QVERIFY(count("SELECT COUNT(*) FROM CONPLA_TCE WHERE GRUPO = ' '") > 20);
        QVERIFY(count("SELECT COUNT(*) FROM DESCON WHERE BALCO_TCE IS NULL") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM DESCON WHERE BALCO_TCE IS NOT NULL") > count("SELECT COUNT(*) FROM DESCON WHERE BALCO_TCE IS NULL"));
        for (const char* kind : {"OR", "AN", "DA", "EX", "RD"})
            QVERIFY2(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE TPEM = '%1'").arg(QLatin1String(kind))).toInt() > 0, kind);
        QVERIFY(count("SELECT COUNT(*) FROM DESPES E JOIN DESDIS D ON D.FICHA = E.FICHA WHERE D.BALCO LIKE '3211%'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWVAPAG") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM RECEIT") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM MOVBEM WHERE TIPO = 'B'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM LOGO WHERE MOSTRA = 'S' AND LOGO IS NOT NULL") == 1);
        QVERIFY(count("SELECT COUNT(*) FROM CONAUT") > 0);
        // no payment order is left without its apportionment
        QCOMPARE(count("SELECT COUNT(*) FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND ORDPAG.VALOR<>0"), 0);
        auto audit = testing::connect(m_paths.auditDb, data::auxiliaryCredential());
        QCOMPARE(audit->scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_PLANOUNICO")).toInt(), count("SELECT COUNT(*) FROM CONPLA_TCE"));
    }

    // Each group of every 'D' event runs on the year with the period spliced in. It must expose
    // VALOR, DTLAN, VINGRUPO and VINCODIGO, plus DESDOBRAR when the group splits, and it must
    // return rows. Per event, the debit sum must equal the credit sum within half a cent.
    void routineEventsRunAndBalance()
    {
        db::Query ev(*m_events);
        ev.open(QStringLiteral("SELECT EVENTO.EVENTO, GRUPO.GRUPO, GRUPO.D_C, GRUPO.DESDOBRAR, GRUPO.CONTA, GRUPO.SQL, GRUPO.DATA "
                               "FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO = GRUPO.EVENTO WHERE EVENTO.LANCAMENTO = 'D' "
                               "ORDER BY EVENTO.EVENTO, GRUPO.GRUPO"));
        QMap<QString, double> debit, credit;
        int groups = 0;
        for (; !ev.eof(); ev.next(), ++groups) {
            const QString evento = ev.text(QStringLiteral("EVENTO"));
            const QString tag = evento + QStringLiteral("/") + ev.text(QStringLiteral("GRUPO"));
            db::Statement s(*m_year, forYear(ev.text(QStringLiteral("SQL")), ev.text(QStringLiteral("DATA"))));
            for (const char* col : {"VALOR", "DTLAN", "VINGRUPO", "VINCODIGO"})
                QVERIFY2(s.columnIndex(QLatin1String(col)) >= 0, qPrintable(tag + QLatin1Char(' ') + QLatin1String(col)));
            const bool desdobra = !ev.text(QStringLiteral("DESDOBRAR")).trimmed().isEmpty();
            QVERIFY2(!desdobra || s.columnIndex(QStringLiteral("DESDOBRAR")) >= 0, qPrintable(tag));
            s.execute();
            int rows = 0;
            double sum = 0;
            const int v = s.columnIndex(QStringLiteral("VALOR"));
            const int d = s.columnIndex(QStringLiteral("DESDOBRAR"));
            while (s.fetch()) {
                ++rows;
                sum += s.asDouble(v);
                if (desdobra) {
                    // The split value is padded with zeros to 11 characters ("41112" becomes
                    // "41112000000") before the lookup; an empty value becomes all zeros, the one
                    // code allowed to be missing.
                    const QString acc = s.asString(d).leftJustified(11, QLatin1Char('0'));
                    const bool known = m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO = %1").arg(db::quoted(acc))).toInt() > 0;
                    // bank accounts without a link are the only accounts allowed to be missing
                    QVERIFY2(known || acc == QStringLiteral("00000000000"), qPrintable(tag + QLatin1Char(' ') + acc));
                }
            }
            QVERIFY2(rows > 0, qPrintable(tag));
            (ev.text(QStringLiteral("D_C")) == QLatin1String("D") ? debit : credit)[evento] += sum;
        }
        // Guards against an events table that is empty or barely filled passing the loop
        // trivially.
        QVERIFY(groups >= 10);
        for (auto it = debit.cbegin(); it != debit.cend(); ++it)
            QVERIFY2(qAbs(it.value() - credit.value(it.key())) < 0.005, qPrintable(it.key()));
    }

    void openingEventsRun()
    {
        db::Query ev(*m_events);
        // Opening and final events ('I', 'F') run as written, without the period splice; each must
        // return a row with a positive VALOR.
        ev.open(QStringLiteral("SELECT GRUPO.SQL FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO = GRUPO.EVENTO WHERE EVENTO.LANCAMENTO IN ('I', 'F')"));
        int n = 0;
        for (; !ev.eof(); ev.next(), ++n) {
            db::Query q(*m_year);
            q.open(ev.text(QStringLiteral("SQL")));
            QVERIFY(!q.eof());
            QVERIFY(q.field(QStringLiteral("VALOR")).toDouble() > 0);
        }
        QVERIFY(n >= 4);
    }
};

QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
