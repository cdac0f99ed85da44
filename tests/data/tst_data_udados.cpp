// The data module: journal counter and derived columns, history numbering,
// the chart import and the audit court connection's handlers.
#include "TestDatabases.h"

#include "data/Conexoes.h"
#include "data/Configuracao.h"
#include "data/Udados.h"

#include <QtTest>

using testing::TestDatabases;

// Each test runs on a fresh installation that init creates and cleanup destroys. The helpers
// year() and audit() open separate connections, so every check reads only what the data module has
// committed, never the module's own cached rows.
class TstUdados : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;

    // Opens a new connection to the installation's year database with the year credential. Each
    // call gives a separate connection, so a test can hold one open while another reads.
    std::unique_ptr<db::Connection> year() { return testing::connect(m_inst->yearFile(), data::yearCredential()); }
    // Connects with the auxiliary credential to the ESOLVAR2008 database under the installation's
    // data directory. The tests seed its AUX_PLANOUNICO table as the unified chart that the import
    // reads.
    std::unique_ptr<db::Connection> audit()
    {
        return testing::connect(m_inst->dbs.dir() + QStringLiteral("/dados/ESOLVAR/ESOLVAR2008.FDB"), data::auxiliaryCredential());
    }
    // Overwrites XJQPA.INI in the configuration directory; Truncate stops a shorter text from
    // leaving the tail of the earlier file. A failed open fails the test and returns from this
    // helper only, not from the calling test.
    void writeXjqpa(const QByteArray& text)
    {
        QFile f(m_inst->conf.filePath(QStringLiteral("XJQPA.INI")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void init()
    {
        // A new installation per test, so no journal line, chart row or settings file carries over
        // between tests.
        m_inst = std::make_unique<testing::Installation>();
        // Every test starts with the same single CADCLI row, whose MEXER is '2008', before any Tdm
        // is built.
        testing::exec(*m_inst->year, QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA', '2008');"));
    }
    void cleanup()
    {
        // Dropping the installation before the next init means each test creates its databases
        // from scratch.
        m_inst.reset();
    }

    // A new line takes its number when written, after the highest the journal
    // holds, and two data modules (two workstations) never take the same.
    void journalNumbers()
    {
        auto y = year();
        QString rows;
        // Seeds SEQ 500 to 509, so 509 is the highest number; both new lines must land above it
        // and differ, which the final COUNT(DISTINCT SEQ) = 2 checks.
        for (int i = 0; i < 10; ++i)
            rows += QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE) VALUES (0, %1, 3);").arg(500 + i);
        testing::exec(*y, rows);
        data::Tdm dm, outro;
        for (data::Tdm* m : {&dm, &outro}) {
            m->cdscondia.open();
            m->cdscondia.append();
            // A freshly appended line has no SEQ and SEQUENCIA 0; its number is only taken when it
            // is written by applyUpdates.
            QVERIFY(m->cdscondia.fieldByName(QStringLiteral("SEQ")).isNull());
            QCOMPARE(m->cdscondia.fieldByName(QStringLiteral("SEQUENCIA")).asInteger(), 0);
            m->cdscondia.fieldByName(QStringLiteral("IE")).setValue(33);
            m->cdscondia.post();
        }
        // both save inside transactions open at the same time
        db::Transaction a = dm.iniciaTransacao();
        // The second transaction opens before either module writes, so both saves overlap.
        // applyUpdates(-1) returning 0 means neither module had a failed row.
        db::Transaction b = outro.iniciaTransacao();
        QCOMPARE(dm.cdscondia.applyUpdates(-1), 0);
        QCOMPARE(outro.cdscondia.applyUpdates(-1), 0);
        a.commit();
        b.commit();
        QCOMPARE(y->scalar(QStringLiteral("SELECT COUNT(DISTINCT SEQ) FROM CONDIA_TCE WHERE IE = 33 AND SEQ > 509")).toInt(), 2);
    }

    // Traces the columns the module derives per row. Row one (IE 4) has no LANCAMENTO text, a zero
    // debit shown empty and a credit shown as "1.234,50", and its TITCO is looked up from
    // CONPLA_TCE by BALCO, so cdsConpla is opened first. Row two (IE 36, 2008-12-31) reads
    // "Lançamentos Finais", and its negative debit shows as "-2,50", not blank, while its null
    // credit is blank.
    void derivedColumns()
    {
        auto y = year();
        testing::exec(*y, QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('24310010000', 'F', 'RESULTADO');"
                                         "INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, DEBIT, CREDI, DATAE) VALUES (0, '24310010000', 4, 0, 1234.5, '2008-01-01');"
                                         "INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, DEBIT, DATAE) VALUES (0, '24310010000', 36, -2.5, '2008-12-31');"));
        data::Tdm dm;
        dm.cdsConpla.open();
        dm.cdscondia.open();
        auto& d = dm.cdscondia;
        d.first();
        QCOMPARE(d.fieldByName(QStringLiteral("LANCAMENTO")).asString(), QString());
        QCOMPARE(d.fieldByName(QStringLiteral("DEBIT")).displayText(), QString());
        QCOMPARE(d.fieldByName(QStringLiteral("CREDI")).displayText(), QStringLiteral("1.234,50"));
        QCOMPARE(d.fieldByName(QStringLiteral("TITCO")).asString(), QStringLiteral("RESULTADO"));
        d.next();
        QCOMPARE(d.fieldByName(QStringLiteral("LANCAMENTO")).asString(), QStringLiteral("Lançamentos Finais"));
        QCOMPARE(d.fieldByName(QStringLiteral("DEBIT")).displayText(), QStringLiteral("-2,50"));
        QCOMPARE(d.fieldByName(QStringLiteral("CREDI")).displayText(), QString());
    }

    // The new number is the highest existing HISTO plus one, or 1 on an empty table; gaps are not
    // filled, so 1, 2 and 7 give 8.
    void historyNumbering_data()
    {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty table") << QList<int>{} << 1;
        QTest::newRow("after 1") << QList<int>{1} << 2;
        QTest::newRow("after 1, 2 and 7") << QList<int>{1, 2, 7} << 8;
    }
    void historyNumbering()
    {
        QFETCH(QList<int>, existing);
        QFETCH(int, expected);
        auto y = year();
        for (int h : existing)
            testing::exec(*y, QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (%1, 'H')").arg(h));
        data::Tdm dm;
        dm.cdsconhis.open();
        dm.cdsconhis.append();
        // The appended row shows HISTO 0 until it is written; the number only appears in the
        // database after applyUpdates.
        QCOMPARE(dm.cdsconhis.fieldByName(QStringLiteral("HISTO")).asInteger(), 0);
        dm.cdsconhis.fieldByName(QStringLiteral("DISCRI")).setValue(QStringLiteral("NOVO HISTÓRICO"));
        dm.cdsconhis.post();
        QCOMPARE(dm.cdsconhis.applyUpdates(0), 0);
        // Read on a separate connection, so the value is the one the module actually stored.
        QCOMPARE(y->scalar(QStringLiteral("SELECT HISTO FROM CONHIS WHERE DISCRI = 'NOVO HISTÓRICO'")).toInt(), expected);
    }

    // The chart a new year loads on first use: a failure is told to the
    // module's owner (the window shows it as a box) and ends the connection.
    void chartImportFailureIsTold()
    {
        auto a = audit();
        // A 12-character code, one longer than the 11-character codes the chart uses, makes the
        // import fail. esolvar.open then throws, avisos holds exactly one Simples message that
        // names the code, and the year chart stays empty.
        testing::exec(*a, QStringLiteral("INSERT INTO AUX_PLANOUNICO VALUES ('111110100001', 'LONGA', 'F');"));
        data::Tdm dm;
        QVERIFY_THROWS_EXCEPTION(std::exception, dm.esolvar.open());
        QCOMPARE(dm.avisos.itens().size(), 1);
        const mensagens::Mensagem m = dm.avisos.itens().first();
        QCOMPARE(m.tipo, mensagens::Tipo::Simples);
        QVERIFY2(m.texto.startsWith(QStringLiteral("O seguinte erro ocorreu:")) && m.texto.contains(QStringLiteral("111110100001")),
                 qPrintable(m.texto));
        QCOMPARE(year()->scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE")).toInt(), 0);
    }

    // On an empty year chart, opening the connection copies both unified rows. The 120-character
    // title is stored cut to its first 90 characters and group 'F' is kept. cdsConpla then counts
    // 2, so the module's own dataset sees the imported rows.
    void chartImportedWhenEmpty()
    {
        auto a = audit();
        const QString longTitle = QString(120, QLatin1Char('A'));
        testing::exec(*a, QStringLiteral("INSERT INTO AUX_PLANOUNICO VALUES ('10000000000', 'ATIVO', ' ');"
                                         "INSERT INTO AUX_PLANOUNICO VALUES ('11111010000', '%1', 'F');").arg(longTitle));
        data::Tdm dm;
        dm.esolvar.open(); // the after-connect handler imports the chart
        auto y = year();
        QCOMPARE(y->scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE")).toInt(), 2);
        QCOMPARE(y->scalar(QStringLiteral("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '11111010000'")).toString(), longTitle.left(90));
        QCOMPARE(y->scalar(QStringLiteral("SELECT GRUPO FROM CONPLA_TCE WHERE BALCO = '11111010000'")).toString(), QStringLiteral("F"));
        QCOMPARE(dm.cdsConpla.recordCount(), 2);
    }

private:
    // A configured year: one bank account linked to an account the unified
    // chart has dropped, another dropped account unused.
    void seedConfiguredChart()
    {
        // The year holds four accounts. 11111010000 is linked through DESCON.BALCO_TCE, and
        // 11111020000 is unused. The unified chart renames 10000000000 to ATIVO, adds 11111030000,
        // moves 24320000000 to group 'F', and lists neither of the two 1111101/1111102 accounts.
        auto y = year();
        testing::exec(*y, QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('10000000000', ' ', 'ATIVO ANTIGO');"
                                         "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'BANCO LIGADO');"
                                         "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111020000', 'F', 'SEM USO');"
                                         "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('24320000000', ' ', 'EXERCICIOS ANTERIORES');"
                                         "INSERT INTO BANCOS VALUES ('001', 'BB');"
                                         "INSERT INTO DESCON (CONTA, BALCO, BANCO, BALCO_TCE) VALUES ('1', '211201', '001', '11111010000');"));
        auto a = audit();
        testing::exec(*a, QStringLiteral("INSERT INTO AUX_PLANOUNICO VALUES ('10000000000', 'ATIVO', ' ');"
                                         "INSERT INTO AUX_PLANOUNICO VALUES ('11111030000', 'BANCO NOVO', 'F');"
                                         "INSERT INTO AUX_PLANOUNICO VALUES ('24320000000', 'EXERCICIOS ANTERIORES', 'F');"));
    }

    QStringList chartRows()
    {
        // One "BALCO|GRUPO|TITCO" string per account in BALCO order, with a null group as empty
        // text, so a change to any of the three columns shows in a comparison.
        QStringList rows;
        auto y = year();
        db::Query q(*y);
        q.open(QStringLiteral("SELECT BALCO || '|' || COALESCE(GRUPO, '') || '|' || TITCO FROM CONPLA_TCE ORDER BY BALCO"));
        for (; !q.eof(); q.next())
            rows << q.statement()->asString(0);
        return rows;
    }

private slots:
    // Expected merge, traced: 10000000000 takes the new title ATIVO. 11111010000 is kept, with its
    // old title, because DESCON uses it, and it is listed in the single warning. Unused
    // 11111020000 is removed, 11111030000 is added and 24320000000 takes group F. That leaves four
    // rows and an unchanged link.
    void importMergesKeepingLinks()
    {
        seedConfiguredChart();
        data::Tdm dm;
        const mensagens::Lista avisos = dm.ImportaPlanoContas();
        QCOMPARE(chartRows(), (QStringList{"10000000000| |ATIVO", "11111010000|F|BANCO LIGADO", "11111030000|F|BANCO NOVO",
                                           "24320000000|F|EXERCICIOS ANTERIORES"}));
        QCOMPARE(year()->scalar(QStringLiteral("SELECT BALCO_TCE FROM DESCON WHERE CONTA = '1'")).toString(), QStringLiteral("11111010000"));
        QCOMPARE(avisos.itens(), (QList<mensagens::Mensagem>{mensagens::aviso(
                                     QStringLiteral("Atenção"),
                                     QStringLiteral("As contas abaixo não constam mais do plano único e foram mantidas porque estão em uso "
                                                    "(contas bancárias, fichas, empenhos ou lançamentos):\n\n11111010000 - BANCO LIGADO"))}));
        QCOMPARE(dm.cdsConpla.recordCount(), 4);
    }

    void importRefusesCodesLongerThanTheColumn()
    {
        seedConfiguredChart();
        // A 12-character code must raise data::SystemError whose text names the code; reaching
        // QFAIL means the import went through.
        testing::exec(*audit(), QStringLiteral("INSERT INTO AUX_PLANOUNICO VALUES ('111110300001', 'SUBCONTA', 'F');"));
        const QStringList before = chartRows();
        data::Tdm dm;
        try {
            dm.ImportaPlanoContas();
            QFAIL("imported");
        } catch (const data::SystemError& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QLatin1String("111110300001")));
        }
        // The chart equal to its earlier state shows that no part of the merge was applied before
        // the refusal.
        QCOMPARE(chartRows(), before);
    }

    void importFailingHalfwayLeavesTheChartUntouched()
    {
        seedConfiguredChart();
        const QStringList before = chartRows();
        // another workstation holds the new title of an account the merge reaches after others
        auto other = year();
        // The uncommitted update holds the row for 24320000000, so the import's own write to that
        // row fails with db::DbError.
        other->startTransaction();
        other->execute(QStringLiteral("UPDATE CONPLA_TCE SET TITCO = 'EM EDICAO' WHERE BALCO = '24320000000'"));
        data::Tdm dm;
        QVERIFY_THROWS_EXCEPTION(db::DbError, dm.ImportaPlanoContas());
        // Rolled back only after the import has failed. The unchanged chart proves that the
        // import's earlier changes, such as the new title of 10000000000, were undone too.
        other->rollback();
        QCOMPARE(chartRows(), before);
    }

    void esolvarPathChecks_data()
    {
        // One case has no DIR2008 key at all, the other has the key but names a missing file; each
        // expects its own exact message.
        QTest::addColumn<QByteArray>("xjqpa");
        QTest::addColumn<QString>("message");
        QTest::newRow("key for the year missing")
            << QByteArray("[PARAMORC]\r\nDIR2007=/x/ESOLVAR2007.FDB\r\n")
            << "Caminho da Base de Dados do Esolvar2008 não esta especificado corretamente! Verifique no Módulo XJQ-PA na opção parametros se o caminho da base do esolvar está selecionado de acordo com o exercício atual! O Sistema será finalizado.";
        QTest::newRow("file missing")
            << QByteArray("[PARAMORC]\r\nDIR2008=/nao/existe/ESOLVAR2008.FDB\r\n")
            << "Caminho da Base de Dados do Esolvar não foi encontrado! Verifique no Módulo XJQ-PA na opção parametros se o caminho da base do esolvar está selecionado! O Sistema será finalizado.";
    }
    void esolvarPathChecks()
    {
        QFETCH(QByteArray, xjqpa);
        QFETCH(QString, message);
        writeXjqpa(xjqpa);
        data::Tdm dm;
        QList<mensagens::Mensagem> ouvidas;
        // aoAcrescentar is called with each message as it is added, so the test checks both what
        // listeners hear and what the list keeps.
        dm.avisos.aoAcrescentar = [&](const mensagens::Mensagem& m) { ouvidas.append(m); };
        QVERIFY_THROWS_EXCEPTION(db::DbError, dm.esolvar.open());
        // Exactly one erro message titled "Erro na Base de Dados" comes before open throws.
        QCOMPARE(ouvidas, QList{mensagens::erro(QStringLiteral("Erro na Base de Dados"), message)});
        QCOMPARE(dm.avisos.itens(), ouvidas);
    }

    void esolvarPathOfAnotherYearWarnsAndGoesOn()
    {
        // the path does not name 2008 but the file exists: warned, then used
        const QString other = m_inst->dbs.dir() + QStringLiteral("/dados/ESOLVAR/TRIBUNAL.FDB");
        // A copy of the audit database under a name without "2008", so the file exists but the
        // path fails the year check.
        QVERIFY(QFile::copy(m_inst->dbs.auditPath(), other));
        writeXjqpa("[PARAMORC]\r\nDIR2008=" + other.toUtf8() + "\r\n");
        data::Tdm dm;
        dm.esolvar.open();
        QCOMPARE(dm.avisos.itens().size(), 1);
        QCOMPARE(dm.avisos.itens().first().tipo, mensagens::Tipo::Erro);
        QVERIFY(dm.avisos.itens().first().texto.startsWith(QStringLiteral("Caminho da Base de Dados do Esolvar2008 não esta")));
        // Only one Erro message is added, and the connection still opens.
        QVERIFY(dm.esolvar.isOpen());
    }

    void reconcileMessage()
    {
        auto y = year();
        testing::exec(*y, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DEBIT) VALUES (0, 3, 10);"));
        data::Tdm dm;
        dm.cdscondia.open();
        // The row is deleted behind the module's back, so the module's pending edit finds no row
        // to update.
        testing::exec(*y, QStringLiteral("DELETE FROM CONDIA_TCE"));
        dm.cdscondia.edit();
        dm.cdscondia.fieldByName(QStringLiteral("DEBIT")).setValue(20.0);
        dm.cdscondia.post();
        // gravaAlteracoes reports failure in its result instead of throwing. The change stays
        // pending (changeCount 1) and no transaction is left open, so the user can retry or
        // discard the edit.
        const data::Gravacao g = dm.gravaAlteracoes(dm.cdscondia, -1);
        QVERIFY(!g.gravou);
        QCOMPARE(g.mensagens.itens(), QList{mensagens::aviso(QStringLiteral("Atenção"),
                                                            QStringLiteral("Atenção: O seguinte erro ocorreu: \n\nRegistro não encontrado ou alterado por outro usuário\n\nOperação Cancelada !!!"))});
        QCOMPARE(dm.cdscondia.changeCount(), 1);
        QVERIFY(!dm.Conexao.inTransaction());
        QVERIFY(!dm.cdscondia.onReconcileError); // the module's datasets keep no handler of their own
    }

    void unreachableYearDatabaseEndsStartUp()
    {
        m_inst->year.reset(); // the engine keeps an attached file reachable
        QFile::remove(m_inst->yearFile());
        try {
            // Building a Tdm without the year file throws ErroDeConexao. Its message names
            // KVIR2008.FDB and says the system will end.
            data::Tdm dm;
            QFAIL("started without the year database");
        } catch (const data::ErroDeConexao& e) {
            QCOMPARE(e.mensagem(), mensagens::erro(QStringLiteral("Erro na Base de Dados"),
                                                   QStringLiteral("Base de Dados do sistema não encontrada KVIR2008.FDB!!! O Sistema será finalizado.")));
        }
    }
};

QTEST_GUILESS_MAIN(TstUdados)
#include "tst_data_udados.moc"
