// The journal checks on a small year database: the preconditions, a clean
// journal, each check finding the fault planted for it, a failing check, the
// result kept in ERDIARIO, the earlier result kept when the new one cannot be
// written, and one run at a time. Expected lines are worked out by hand from
// the fixture's amounts.
#include "ChecagemDados.h"
#include "TestDatabases.h"

#include "yearend/Checagem.h"

#include <QtTest>

namespace {

using namespace checagemdados;
using checagem::Linha;

} // namespace

// Registers QList<Linha> with Qt's meta-type system, so achados_data can use it as a data column
// and achados can read it back with QFETCH.
Q_DECLARE_METATYPE(QList<Linha>)

class TstChecagem : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDatabases> m_dbs;
    // The year database connection every test runs on. cleanup resets it before m_dbs, so the
    // connection is gone before the databases it was opened on.
    std::unique_ptr<db::Connection> m_ano;

    // Reads ERDIARIO back through checagem::le, the program's own reader. Comparing the result
    // with r.linhas therefore checks the stored result line by line, DE and ATE included.
    QList<Linha> erdiario() { return checagem::le(*m_ano); }

private slots:
    // Each test starts from fresh databases.
    void init()
    {
        m_dbs = std::make_unique<testing::TestDatabases>();
        m_ano = m_dbs->year();
        // The kAno fixture is loaded first. Each test then adds its own journal on top of it:
        // diario(), abertura() or single lines.
        testing::exec(*m_ano, QString::fromUtf8(kAno));
    }
    // Runs in the reverse order of init: the connection is released first, then the databases.
    void cleanup()
    {
        m_ano.reset();
        m_dbs.reset();
    }

    // Without opening entries, or with them but without routine ones, the
    // run stops with its message before ERDIARIO is touched.
    void precondicoes_data()
    {
        // diario is the SQL that fills the journal before the run. mensagem is the one message the
        // run must give.
        QTest::addColumn<QString>("diario");
        QTest::addColumn<QString>("mensagem");
        // A lone journal line and no opening entries, so the first precondition stops the run.
        QTest::newRow("no opening") << linha(1, "242101", "DESPESA PAGA", "2008-06-10", 13, 1, 1, 0, "X")
                                    << "Antes de efetuar a checagem, efetue primeiro os lançamentos anuais iniciais e os Lançamentos de Rotina!";
        // Opening entries are present but no routine ones, so the second message is expected
        // instead.
        QTest::newRow("opening, no routine") << abertura() << "Antes de efetuar a checagem, efetue primeiro os lançamentos de Rotina!";
    }
    void precondicoes()
    {
        QFETCH(QString, diario);
        QFETCH(QString, mensagem);
        // This row stands for an earlier result. The stopped run must leave it exactly as it was.
        testing::exec(*m_ano, diario + QStringLiteral("INSERT INTO ERDIARIO (DESCR) VALUES ('DE UMA CHECAGEM ANTERIOR');"));
        int ouvidas = 0;
        // Counts progress calls. Zero calls after the run shows that no check was started.
        const checagem::Resultado r = checagem::executa(*m_ano, {}, [&](int, int) { ++ouvidas; });
        QVERIFY(!r.alterou());
        // A stop on a precondition gives exit code 2, the same code as a refused write in
        // gravacaoRecusada.
        QCOMPARE(r.codigoSaida(), 2);
        QCOMPARE(ouvidas, 0);
        // Exactly one message, and it is a plain one.
        QCOMPARE(r.mensagens.itens(), (QList<mensagens::Mensagem>{mensagens::simples(mensagem)}));
        // ERDIARIO still holds only the earlier row, so the table is untouched when the run stops.
        QCOMPARE(erdiario(), (QList<Linha>{{QStringLiteral("DE UMA CHECAGEM ANTERIOR")}}));
    }

    // A consistent journal: every check OK, nothing in ERDIARIO, and the
    // result of an earlier run is gone.
    void diarioLimpo()
    {
        // ANTIGA, with DE 1 and ATE 2, is a result left by an earlier run. The clean run must
        // remove it, so the result replaces ERDIARIO rather than adding to it, even when nothing
        // is found.
        testing::exec(*m_ano, diario() + QStringLiteral("INSERT INTO ERDIARIO (DESCR, DE, ATE) VALUES ('ANTIGA', 1, 2);"));
        QList<int> ouvidos;
        const checagem::Resultado r = checagem::executa(*m_ano, {}, [&](int i, int codigo) {
            // Each call must carry the next index (0, then 1, and so on), so the checks are
            // reported in order and each one only once.
            QCOMPARE(i, int(ouvidos.size()));
            ouvidos << codigo;
        });
        QCOMPARE(r.fim, trabalho::Fim::Concluido);
        // One code per check, all 0, and 0 means OK.
        QCOMPARE(r.codigos, QList<int>(checagem::kChecagens, 0));
        // The codes reported through the callback are the same as those returned.
        QCOMPARE(ouvidos, r.codigos);
        QVERIFY(r.linhas.isEmpty());
        QVERIFY(erdiario().isEmpty());
        QCOMPARE(r.mensagens.textos(), QStringList{"Checagem efetuada com sucesso, verifique abaixo se ocorreu algum erro!"});
        // The run must not leave a transaction open on the caller's connection.
        QVERIFY(!m_ano->inTransaction());
    }

    // Each check on the fault planted for it: its status and its lines; the
    // other checks stay OK.
    void achados_data()
    {
        // falha is SQL applied after diario(). checagem is the 0-based index of the check that
        // must find the fault. linhas is the expected result in order: a heading with no DE or
        // ATE, then the finding lines.
        QTest::addColumn<QString>("falha");
        QTest::addColumn<int>("checagem");
        QTest::addColumn<QList<Linha>>("linhas");
        const QString dif = QStringLiteral("* DIFERENCAS ENCONTRADAS ENTRE LANÇAMENTOS E CONTRA PARTIDA...");
        // Entry 11–12 now debits 300,00 but credits 290,00. That is 10,00 of debit with no
        // matching credit, and the line carries DE 11 and ATE 12 so it points at the entry.
        QTest::newRow("1: the last entry 10,00 short")
            << "UPDATE CONDIA SET CREDI = 290 WHERE SEQ = 12" << 0
            << QList<Linha>{{dif}, {QStringLiteral("     Diferença de 10,00 de débito sem contra partida do registro 11 ate 12"), 11, 12}};
        // Entry 1–2 credits 800,00 more than it debits. Entry 5–6 debits 1734,56 against a 500,00
        // credit, a difference of 1.234,56, which is printed with the thousands separator.
        QTest::newRow("1: two entries, credits over, thousands")
            << "UPDATE CONDIA SET DEBIT = 200 WHERE SEQ = 1; UPDATE CONDIA SET DEBIT = 1734.56 WHERE SEQ = 5" << 0
            << QList<Linha>{{dif},
                            {QStringLiteral("     Diferença de 800,00 de crédito sem contra partida do registro 1 ate 2"), 1, 2},
                            {QStringLiteral("     Diferença de 1.234,56 de débito sem contra partida do registro 5 ate 6"), 5, 6}};
        // The debit 500,004 and the credit 500,00 are both 500,00 once rounded to cents, so no
        // line is expected.
        QTest::newRow("1: equal once rounded to cents") << "UPDATE CONDIA SET DEBIT = 500.004 WHERE SEQ = 5" << 0 << QList<Linha>{};
        // Check 1 covers two faults, each under its own heading. SEQ 5 names an account missing
        // from the chart. SEQ 4 has NULL BALCO and TITCO, which print as empty Conta and Tit.
        QTest::newRow("2: account not in the chart, line without account")
            << "UPDATE CONDIA SET BALCO = '999999' WHERE SEQ = 5; UPDATE CONDIA SET BALCO = NULL, TITCO = NULL WHERE SEQ = 4" << 1
            << QList<Linha>{{QStringLiteral("* CONTAS NÃO ENCONTRADAS NO PLANO DE CONTAS...")},
                            {QStringLiteral("       Registro:5  Conta:999999  Tit:CREDITO DISPONIVEL  Discr:EMPENHO 1"), 5, 5},
                            {QStringLiteral("* CONTAS INVÁLIDAS...")},
                            {QStringLiteral("       Registro:4  Conta:  Tit:  Discr:ARRECADACAO"), 4, 4}};
        // Both sides of entry 11–12 go up, so the entry still balances and check 0 stays OK.
        // June's paid expense in the journal becomes 350,00 against 300,00 in the trial balance.
        // These lines carry no DE or ATE.
        QTest::newRow("3: June paid 50,00 more in the journal")
            << "UPDATE CONDIA SET DEBIT = 350 WHERE SEQ = 11; UPDATE CONDIA SET CREDI = 350 WHERE SEQ = 12" << 2
            << QList<Linha>{{QStringLiteral("* DESPESA MENSAL PAGA BALANCETE/DIÁRIO...")}, {QStringLiteral("     Junho Balanc: 300,00 Diario:350,00")}};
        // 300,004 rounds to the balance figure of 300,00, so no line is expected.
        QTest::newRow("3: equal once rounded to cents")
            << "UPDATE CONDIA SET DEBIT = 300.004 WHERE SEQ = 11; UPDATE CONDIA SET CREDI = 300.004 WHERE SEQ = 12" << 2 << QList<Linha>{};
        // March's committed expense in the journal drops to 480,00 while the trial balance still
        // shows 500,00.
        QTest::newRow("4: March committed 20,00 less in the journal")
            << "UPDATE CONDIA SET DEBIT = 480 WHERE SEQ = 5; UPDATE CONDIA SET CREDI = 480 WHERE SEQ = 6" << 3
            << QList<Linha>{{QStringLiteral("* DESPESA MENSAL EMPENHADA BALANCETE/DIÁRIO...(163101)")}, {QStringLiteral("     Março Balanc: 500,00 Diario:480,00")}};
        // Adds a second commitment of type RD, dated in March, for 100 on FICHA 1.
        const QString reforco = QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, DATAE, VADEM, PKEMPA) VALUES (2, 2, 1, 'RD', '2008-03-09', 100, 0);");
        // With RD not set to F, the reinforcement counts on the trial-balance side: 500 + 100 =
        // 600,00 against 500,00 in the journal.
        QTest::newRow("4: a reinforcement counts when RD is not F")
            << reforco << 3
            << QList<Linha>{{QStringLiteral("* DESPESA MENSAL EMPENHADA BALANCETE/DIÁRIO...(163101)")}, {QStringLiteral("     Março Balanc: 600,00 Diario:500,00")}};
        // With PARAMEDU.RD set to F, the reinforcement is left out, both sides are 500,00 and
        // nothing is found.
        QTest::newRow("4: RD F leaves the reinforcement out") << reforco + QStringLiteral("UPDATE PARAMEDU SET RD = 'F'") << 3 << QList<Linha>{};
        // SEQ 7 is moved onto the title account 300000. Check 4 reports the line with its record
        // number as DE and ATE.
        QTest::newRow("5: a line on a title account")
            << "UPDATE CONDIA SET BALCO = '300000', TITCO = 'SISTEMA PATRIMONIAL' WHERE SEQ = 7" << 4
            << QList<Linha>{{QStringLiteral("* LANÇAMENTOS EFETUADOS INCORRETAMENTE EM TÍTULOS...")},
                            {QStringLiteral("      Registro:7  Conta:300000  Tit:SISTEMA PATRIMONIAL  Discr:MESA"), 7, 7}};
        // Both sides of entry 3–4 go down by 50, so the journal's February collection is 750,00
        // against 800,00 in the trial balance.
        QTest::newRow("6: February collected 50,00 less in the journal")
            << "UPDATE CONDIA SET DEBIT = 750 WHERE SEQ = 3; UPDATE CONDIA SET CREDI = 750 WHERE SEQ = 4" << 5
            << QList<Linha>{{QStringLiteral("* RECEITA MENSAL ARRECADADA BALANCETE/DIÁRIO...")}, {QStringLiteral("     Fevereiro Balanc: 800,00 Diario:750,00")}};
        // The summary block is compared whole: both systems' totals and the empty line that closes
        // it.
        QTest::newRow("7: economic variation 50,00 short")
            << "UPDATE CONDIA SET DEBIT = 150 WHERE SEQ = 9; UPDATE CONDIA SET CREDI = 150 WHERE SEQ = 10" << 6
            << QList<Linha>{{QStringLiteral("* RESUMO DAS VARIAÇÕES PATRIMONIAS  ...")},
                            {QStringLiteral("    SISTEMA                      Debito       Credito     Diferença")},
                            {QStringLiteral("         PATRIMONIAL...            0,00        200,00        200,00")},
                            {QStringLiteral("         ECONOMICO.....            0,00        150,00        150,00")},
                            {QString()}};
        // A supplementation by excess of 100,50 on FICHA 1 shows only in the record totals. The
        // current allocation becomes 1000,00 + 100,50 = 1100,50 while the journal total stays
        // 1000,00. Unlike check 0, these amounts have no thousands separator.
        QTest::newRow("8: a supplementation by excess not in the journal")
            << "INSERT INTO DESALD (ID, FICHA, IE, VALOR) VALUES (1, 1, 2, 100.5)" << 7
            << QList<Linha>{{QStringLiteral("* SUPLEMENTAÇÕES ...")},
                            {QStringLiteral("   Suplementações lançadas nas fichas ")},
                            {QStringLiteral("     Suplementação por Excesso..........       100,50")},
                            {QStringLiteral("     Suplementação por Anulação.........         0,00")},
                            {QStringLiteral("     Anulações Lançadas ................         0,00")},
                            {QStringLiteral("     Total das Suplementações...........       100,50")},
                            {QStringLiteral("     Dotação Atual......................      1100,50")},
                            {QStringLiteral("   Suplementações lançadas no Diário ")},
                            {QStringLiteral("     Excesso de Arrecadação.............         0,00")},
                            {QStringLiteral("     Reduções Orçamentarias.............         0,00")},
                            {QStringLiteral("     Total das Suplementações...........         0,00")},
                            {QStringLiteral("     Total Orçamentario.................      1000,00")}};
        // The same DESALD row with a client name that is not a city hall gives no lines, so check
        // 7 depends on CADCLI.CLNT1.
        QTest::newRow("8: a client that is not a city hall")
            << "INSERT INTO DESALD (ID, FICHA, IE, VALOR) VALUES (1, 1, 2, 100.5); UPDATE CADCLI SET CLNT1 = 'Câmara Municipal'" << 7 << QList<Linha>{};
        // An accented description with quotes doubled for the SQL literal, a '?' and 161 X's. Once
        // stored, it reads with single quotes.
        const QString longa = QStringLiteral("Ação ''urgente'' ? ") + QString(161, QLatin1Char('X'));
        // Check 8 has two parts. SEQ 8's description holds a '?' and is printed whole however long
        // it is. Account 334601 has a negative balance, printed as -12,5 and not with two
        // decimals.
        QTest::newRow("9: a question mark, a negative patrimonial account")
            << QStringLiteral("UPDATE CONDIA SET DISCRI = '%1' WHERE SEQ = 8; UPDATE CONPLA SET SALDO = -12.5 WHERE BALCO = '334601'").arg(longa) << 8
            << QList<Linha>{{QStringLiteral("* DISCRIMINAÇÃO DOS SEGUINTES REGISTROS PRECISAM SER INFORMADAS...")},
                            {QStringLiteral("       Registro:8  Conta:391101  Tit:VARIACOES PATRIMONIAIS  Discr:Ação 'urgente' ? ") + QString(161, QLatin1Char('X')), 8, 8},
                            {QStringLiteral("* CONTAS PATRIMONIAIS COM SALDO NEGATIVO PRECISAM SER CORRIGIDAS...")},
                            {QStringLiteral("     CONTA: 334601  TIT:BENS MOVEIS  SALDO:-12,5")}};
    }
    void achados()
    {
        QFETCH(QString, falha);
        QFETCH(int, checagem);
        QFETCH(QList<Linha>, linhas);
        // The fault SQL in the data has no closing ';', so one is added here.
        testing::exec(*m_ano, diario() + falha + QLatin1Char(';'));
        // Runs with no callback and default options.
        const checagem::Resultado r = checagem::executa(*m_ano);
        // The run ends Concluido when nothing is expected and ComAchados when there are lines.
        QCOMPARE(r.fim, linhas.isEmpty() ? trabalho::Fim::Concluido : trabalho::Fim::ComAchados);
        QList<int> esperados(checagem::kChecagens, 0);
        // Only the planted check gets code 1, and only if it found something. Every other check
        // stays at 0.
        esperados[checagem] = linhas.isEmpty() ? 0 : 1;
        QCOMPARE(r.codigos, esperados);
        QCOMPARE(r.linhas, linhas);
        // What was stored in ERDIARIO equals what was returned.
        QCOMPARE(erdiario(), linhas);
    }

    // A check that fails is marked so, keeps nothing it had not found, and
    // the run goes on with the next checks.
    void checagemQueFalha()
    {
        // SEQ 7 on a title account gives check 4 a finding. Dropping PARAMEDU makes check 3 fail,
        // because it reads RD from that table.
        testing::exec(*m_ano, diario() + QStringLiteral("UPDATE CONDIA SET BALCO = '300000' WHERE SEQ = 7; DROP TABLE PARAMEDU;"));
        const checagem::Resultado r = checagem::executa(*m_ano);
        QVERIFY(r.alterou());
        // -1 marks the failed check 3. Check 4, which runs after it, still runs and finds its
        // line.
        QCOMPARE(r.codigos, (QList<int>{0, 0, 0, -1, 1, 0, 0, 0, 0}));
        // falhas holds each check's error text, and here it must name the missing table.
        QVERIFY2(r.falhas[3].contains(QStringLiteral("PARAMEDU")), qPrintable(r.falhas[3]));
        QVERIFY(r.falhou());
        // situacao turns the codes -1, 1 and 0 into the texts shown on the status rows.
        QCOMPARE(checagem::situacao(r.codigos[3]), QStringLiteral("FALHA DO SISTEMA"));
        QCOMPARE(checagem::situacao(r.codigos[4]), QStringLiteral("ERRO ENCONTRADO"));
        QCOMPARE(checagem::situacao(r.codigos[0]), QStringLiteral("OK"));
        // The two lines are check 4's heading and its line. The failed check adds nothing.
        QCOMPARE(r.linhas.size(), 2);
        QCOMPARE(erdiario(), r.linhas);
    }

    // ERDIARIO cannot take a line of the new result (a check or a trigger
    // refuses it after others were written): the earlier result is kept
    // whole and the failure told once.
    void gravacaoRecusada_data()
    {
        // recusa holds statements that make ERDIARIO refuse one line. nome is the constraint or
        // exception name the message must quote.
        QTest::addColumn<QStringList>("recusa");
        QTest::addColumn<QString>("nome");
        // Only the line for Registro:8 from check 8 is refused. Check 4's lines come before it, so
        // the refusal happens partway through the write.
        QTest::newRow("check constraint") << QStringList{"ALTER TABLE ERDIARIO ADD CONSTRAINT CK_TESTE CHECK (DESCR NOT LIKE '%Registro:8%')"}
                                          << "CK_TESTE";
        // The same refusal, made by a trigger that raises a named exception.
        QTest::newRow("trigger") << QStringList{"CREATE EXCEPTION EX_TESTE 'linha recusada pelo teste'",
                                                "CREATE TRIGGER TG_TESTE FOR ERDIARIO BEFORE INSERT AS BEGIN "
                                                "IF (NEW.DESCR LIKE '%Registro:8%') THEN EXCEPTION EX_TESTE; END"}
                                 << "EX_TESTE";
    }
    void gravacaoRecusada()
    {
        QFETCH(QStringList, recusa);
        QFETCH(QString, nome);
        // The table starts with two rows from an earlier result. A title-account line and a '?'
        // description then give two checks something to write.
        testing::exec(*m_ano, diario() + QStringLiteral("INSERT INTO ERDIARIO (DESCR, DE, ATE) VALUES ('ANTERIOR', 1, 2);"
                                                        "INSERT INTO ERDIARIO (DESCR) VALUES ('* DE ANTES');"
                                                        // a title line and a "?": lines before the refused one
                                                        "UPDATE CONDIA SET BALCO = '300000' WHERE SEQ = 7;"
                                                        "UPDATE CONDIA SET DISCRI = 'A INFORMAR ?' WHERE SEQ = 8;"));
        // Each statement is committed on its own, so the refusal is in force before the run
        // starts.
        for (const QString& sql : recusa) {
            db::Transaction t(*m_ano);
            m_ano->execute(sql);
            t.commit();
        }
        // The earlier content, captured after the setup, to compare with after the failed run.
        const QList<Linha> antes = erdiario();
        const checagem::Resultado r = checagem::executa(*m_ano);
        // Falhou, with exit code 2.
        QCOMPARE(r.fim, trabalho::Fim::Falhou);
        QCOMPARE(r.codigoSaida(), 2);
        // The failure is reported once, and the message says that nothing was changed.
        QCOMPARE(r.mensagens.itens().size(), 1);
        QVERIFY2(r.mensagens.itens()[0].texto.contains(nome) && r.mensagens.itens()[0].texto.contains(QStringLiteral("Nada foi alterado.")),
                 qPrintable(r.mensagens.itens()[0].texto));
        // The removal of the earlier rows is undone along with the partial write.
        QCOMPARE(erdiario(), antes);
        QVERIFY(!m_ano->inTransaction());
    }

    // A line longer than ERDIARIO.DESCR (a description the journal's wider
    // column holds): refused before anything changes, the line named.
    void linhaLongaDemais()
    {
        // Widens CONDIA.DISCRI to 400 so that a description can be longer than the 300 that
        // ERDIARIO.DESCR holds.
        testing::exec(*m_ano, diario() + QStringLiteral("INSERT INTO ERDIARIO (DESCR) VALUES ('ANTERIOR');"
                                                        "ALTER TABLE CONDIA ALTER DISCRI TYPE VARCHAR(400);"));
        // A '?' followed by 320 Y's: check 8 reports this description, and its line no longer fits
        // in DESCR.
        testing::exec(*m_ano, QStringLiteral("UPDATE CONDIA SET DISCRI = '?%1' WHERE SEQ = 8;").arg(QString(320, QLatin1Char('Y'))));
        const QList<Linha> antes = erdiario();
        const checagem::Resultado r = checagem::executa(*m_ano);
        // Recusado, not Falhou: the line is caught before anything is written.
        QCOMPARE(r.fim, trabalho::Fim::Recusado);
        const QString texto = r.mensagens.textos().join(QString());
        // The message gives the column's capacity and the offending record.
        QVERIFY2(texto.contains(QStringLiteral("ERDIARIO.DESCR guarda 300")) && texto.contains(QStringLiteral("Registro:8")), qPrintable(texto));
        QCOMPARE(erdiario(), antes);
    }

    // A second run started while one runs (as from another workstation) is
    // refused at once; ERDIARIO holds one result, not two.
    void segundaChecagemRecusada()
    {
        // Gives check 0 one finding, so the first run writes two lines.
        testing::exec(*m_ano, diario() + QStringLiteral("UPDATE CONDIA SET CREDI = 290 WHERE SEQ = 12;"));
        // A second connection to the same year database stands for another workstation.
        auto outra = m_dbs->year();
        checagem::Resultado segunda;
        // The callback fires during the first run. When check 0 is reported, a second run starts
        // while the first still holds the key.
        const checagem::Resultado primeira = checagem::executa(*m_ano, {}, [&](int i, int) {
            if (i == 0)
                segunda = checagem::executa(*outra);
        });
        QCOMPARE(primeira.fim, trabalho::Fim::ComAchados);
        QCOMPARE(segunda.fim, trabalho::Fim::Recusado);
        QVERIFY(segunda.mensagens.textos().join(QString()).contains(QStringLiteral("Outro trabalho está em andamento")));
        QVERIFY(segunda.mensagens.textos().join(QString()).contains(QStringLiteral("Checagem do diário")));
        // ERDIARIO holds only the first run's two lines.
        QCOMPARE(erdiario(), primeira.linhas);
        QCOMPARE(erdiario().size(), 2);
        // the key is free again
        QCOMPARE(checagem::executa(*outra).fim, trabalho::Fim::ComAchados);
        QCOMPARE(erdiario().size(), 2);
    }

    // The date of the last closing entry, or nothing after the arrow.
    void dataFinal()
    {
        testing::exec(*m_ano, diario());
        // With no closing entries, nothing follows the arrow.
        QCOMPARE(checagem::dataFinal(*m_ano), QStringLiteral("DIÁRIO RAZÃO FINALIZADO ATÉ => "));
        // Three closing lines: two on 2008-12-30 and one on 2008-11-30.
        testing::exec(*m_ano, linha(13, "163101", "DESPESA EMPENHADA", "2008-12-30", 34, 6, 500, 0, "ENCERRAMENTO")
                                  + linha(14, "121101", "DOTACAO", "2008-12-30", 34, 6, 0, 500, "ENCERRAMENTO")
                                  + linha(15, "153101", "RECEITA", "2008-11-30", 36, 7, 0, 0, "ENCERRAMENTO"));
        // The latest of the three dates, printed as DD/MM/YYYY.
        QCOMPARE(checagem::dataFinal(*m_ano), QStringLiteral("DIÁRIO RAZÃO FINALIZADO ATÉ => 30/12/2008"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstChecagem)
#include "tst_yearend_checagem.moc"
