// The asset incorporation on real year databases: the dates of a month's
// lines, the lines of a small year written out by hand, the economic
// accounts, reruns, write-offs by sale, accounts outside the chart, assets
// refused before anything changes, a failure after the earlier lines were
// deleted, a second run while one runs, a closed year, and the demo year
// balanced per month and system.
#include "TestDatabases.h"

#include "data/Udados.h"
#include "journal/Incorporacao.h"

#include <QtTest>
#include <limits>

using incorporacao::Modo;

namespace {

// "IMP|BALCO|TITCO|DEBIT|CREDI|DISCRI|DD/MM" per line, in journal order.
QStringList linhasDe(db::Connection& c, int ie)
{
    QStringList r;
    db::Query q(c);
    // Ordering by DATAE, IMP and SEQ puts each system's heading first, then its lines, month by
    // month.
    for (q.open(QStringLiteral("SELECT * FROM CONDIA_TCE WHERE IE=%1 ORDER BY DATAE, IMP, SEQ").arg(ie)); !q.eof(); q.next()) {
        // A NULL field prints as "-", so headings and lines without an account or amount still
        // show in the expected strings.
        auto v = [&](const char* f) {
            const QVariant x = q.field(QLatin1String(f));
            return x.isNull() ? QStringLiteral("-") : x.toString().trimmed();
        };
        r << QStringList{v("IMP"), v("BALCO"), v("TITCO"), v("DEBIT"), v("CREDI"), v("DISCRI"),
                         q.field(QStringLiteral("DATAE")).toDateTime().toString(QStringLiteral("dd/MM"))}
                 .join(QLatin1Char('|'));
    }
    return r;
}

// Months and systems whose debits and credits differ, from SQL sums.
QStringList desequilibrios(db::Connection& c, int ie)
{
    // Debits and credits are compared in cents after qRound64, so 150.5 against 150.5 is 15050
    // against 15050 and float noise is ignored. A mismatch is reported as "month/IMP".
    QStringList r;
    db::Query q(c);
    for (q.open(QStringLiteral("SELECT EXTRACT(MONTH FROM DATAE) M, IMP, SUM(COALESCE(DEBIT,0)) D, SUM(COALESCE(CREDI,0)) C "
                               "FROM CONDIA_TCE WHERE IE=%1 GROUP BY 1, 2").arg(ie));
         !q.eof(); q.next())
        if (qRound64(q.field(QStringLiteral("D")).toDouble() * 100) != qRound64(q.field(QStringLiteral("C")).toDouble() * 100))
            r << q.text(QStringLiteral("M")) + QLatin1Char('/') + q.text(QStringLiteral("IMP"));
    return r;
}

// Count and sums of the whole journal, the older one's kinds 37 and 38 and
// the closing's record: what a refused or failed run must leave as it was.
QString livros(db::Connection& c)
{
    // The journal totals come from testing::livros, plus two counts: older-journal rows of kinds
    // 37 and 38, and FINAL rows.
    return testing::livros(c, {QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE IN (37, 38)"), QStringLiteral("SELECT COUNT(*) FROM FINAL")});
}

// Count and sums of a kind: what a rerun must leave as it was.
QString resumo(db::Connection& c, int ie)
{
    db::Query q(c);
    // Each value is formatted with two decimals. A NULL sum, such as a system with no lines,
    // prints as 0.00.
    q.open(QStringLiteral("SELECT COUNT(*) N, SUM(DEBIT) D, SUM(CREDI) C, SUM(CASE WHEN IMP='600' THEN DEBIT END) D600, "
                          "SUM(CASE WHEN IMP='601' THEN DEBIT END) D601 FROM CONDIA_TCE WHERE IE=%1").arg(ie));
    QStringList r;
    for (const char* f : {"N", "D", "C", "D600", "D601"})
        r << QString::number(q.field(QLatin1String(f)).toDouble(), 'f', 2);
    return r.join(QLatin1Char(' '));
}

} // namespace

class TstIncorporacao : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;
    // Gives each asset inserted by bem the CHAPA 1, 2, 3…, in insertion order. It is reset in init
    // so baixa can name assets by those numbers.
    int m_chapa = 0;

    db::Connection& ano() { return *m_inst->year; }

    // NATUR is always '01' and DTPAG repeats the acquisition date. An empty BALCO or ORIG is
    // stored as NULL.
    void bem(const QString& data, const QString& balco, double valor, const QString& orig, const QString& discr = QStringLiteral("BEM"))
    {
        ++m_chapa;
        testing::exec(ano(), QStringLiteral("INSERT INTO CADPAT (NATUR, CHAPA, DISCR, DATAE, BALCO, VATO3, ORIG, DTPAG) VALUES ('01', %1, %2, '%3', %4, %5, %6, '%3')")
                                 .arg(m_chapa)
                                 .arg(db::quoted(discr), data, balco.isEmpty() ? QStringLiteral("NULL") : db::quoted(balco))
                                 .arg(valor)
                                 .arg(orig.isEmpty() ? QStringLiteral("NULL") : db::quoted(orig)));
    }
    void baixa(int chapa, const QString& data, const QString& incorpa)
    {
        // ID and BEM both take the chapa and TIPO is 'B'. An empty mark is stored as NULL, which
        // is an unmarked write-off.
        testing::exec(ano(), QStringLiteral("INSERT INTO MOVBEM (ID, BEM, NATUR, DATA, TIPO, INCORPA) VALUES (%1, %1, '01', '%2', 'B', %3)")
                                 .arg(chapa)
                                 .arg(data, incorpa.isEmpty() ? QStringLiteral("NULL") : db::quoted(incorpa)));
    }
    // The mode chosen, then the run, as the window does.
    incorporacao::Resultado roda(Modo m)
    {
        // Prepares the mode first and runs it after; executa is called without the preparation
        // flag.
        incorporacao::preparaModo(ano(), m);
        return incorporacao::executa(*m_dm, {m});
    }

private slots:
    void init()
    {
        // Each test function starts on a new installation, so sequences, the chart and the
        // journals hold only what the test adds.
        m_inst = std::make_unique<testing::Installation>();
        m_chapa = 0;
        // The chart holds only the accounts the expected lines name. 412102 and 339999 are left
        // out on purpose, and the fora-do-plano and no-economic-account cases rely on that.
        testing::exec(ano(), QStringLiteral(
            "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('MUNICIPIO', '2008');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('331101', 'MOVEIS E UTENSILIOS', 'D');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('331201', 'EDIFICIOS', 'D');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('334601', 'BENS MOVEIS', 'D');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('391101', 'VARIACOES PATRIMONIAIS', 'C');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('491101', 'VARIACOES ECONOMICAS', 'D');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('412101', 'AQUISICAO DE BENS MOVEIS', 'D');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('431103', 'INCORPORACAO DE BENS', 'C');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('441103', 'BAIXA DE BENS', 'D');"));
        // The Tdm is created after the seed data is in place.
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        // The Tdm is released before the installation whose databases it uses.
        m_dm.reset();
        m_inst.reset();
    }

    void dataDoMes_data()
    {
        QTest::addColumn<QString>("aquisicao");
        QTest::addColumn<QString>("linhas");
        // Lines fall on the last day of the acquisition month, for example 10 March gives 31/03.
        QTest::newRow("10 de marco") << "2008-03-10" << "31/03";
        // December lines go on 30/12 rather than the 31st, even for an asset bought on the 31st.
        QTest::newRow("5 de dezembro") << "2008-12-05" << "30/12";
        // 2008 is a leap year, so February's lines fall on the 29th.
        QTest::newRow("fevereiro bissexto") << "2008-02-02" << "29/02";
        QTest::newRow("31 de dezembro") << "2008-12-31" << "30/12";
    }
    void dataDoMes()
    {
        QFETCH(QString, aquisicao);
        QFETCH(QString, linhas);
        bem(aquisicao, QStringLiteral("331101"), 10, QStringLiteral("C"));
        QVERIFY(roda(Modo::Aquisicoes).alterou());
        db::Query q(ano());
        // Exactly one distinct date is expected: the first row must match and a second must not
        // exist.
        q.open(QStringLiteral("SELECT DISTINCT DATAE FROM CONDIA_TCE WHERE IE=37"));
        QCOMPARE(q.field(QStringLiteral("DATAE")).toDateTime().toString(QStringLiteral("dd/MM")), linhas);
        q.next();
        QVERIFY(q.eof());
    }

    // Two January assets and one February asset, all purchases under 3311.
    void doisMeses()
    {
        bem(QStringLiteral("2008-01-10"), QStringLiteral("331101"), 100, QStringLiteral("C"), QStringLiteral("MESA"));
        bem(QStringLiteral("2008-01-20"), QStringLiteral("331101"), 50.5, QStringLiteral("C"), QStringLiteral("CADEIRA"));
        // The accents and the apostrophe in the description must reach the journal unchanged.
        bem(QStringLiteral("2008-02-03"), QStringLiteral("331101"), 30, QStringLiteral("C"), QStringLiteral("ARMÁRIO D'ÁGUA"));
        const incorporacao::Resultado r = roda(Modo::Aquisicoes);
        QVERIFY(r.alterou());
        QCOMPARE(r.bens, 3);
        QCOMPARE(r.mensagens.textos(), QStringList{QStringLiteral("Incorporação efetuada com sucesso! Foram Incorporados 3 lançamentos.")});
        // For each month and system there is a heading without an account. January's patrimonial
        // debits of 100 and 50.5 are balanced by one credit of 150.5, and the economic system
        // debits 412101 and credits 491101 by the same total.
        const QStringList esperadas{
            "600|-|SISTEMA PATRIMONIAL|-|-|-|31/01",
            "600|331101|MOVEIS E UTENSILIOS|100|-|MESA|31/01",
            "600|331101|MOVEIS E UTENSILIOS|50.5|-|CADEIRA|31/01",
            "600|391101|VARIACOES PATRIMONIAIS|-|150.5|Incorporação no Mes.|31/01",
            "601|-|SISTEMA ECONOMICO|-|-|-|31/01",
            "601|412101|AQUISICAO DE BENS MOVEIS|150.5|-|Aquisição de Bens Móveis.|31/01",
            "601|491101|VARIACOES ECONOMICAS|-|150.5|Incorporação no Mes.|31/01",
            "600|-|SISTEMA PATRIMONIAL|-|-|-|29/02",
            "600|331101|MOVEIS E UTENSILIOS|30|-|ARMÁRIO D'ÁGUA|29/02",
            "600|391101|VARIACOES PATRIMONIAIS|-|30|Incorporação no Mes.|29/02",
            "601|-|SISTEMA ECONOMICO|-|-|-|29/02",
            "601|412101|AQUISICAO DE BENS MOVEIS|30|-|Aquisição de Bens Móveis.|29/02",
            "601|491101|VARIACOES ECONOMICAS|-|30|Incorporação no Mes.|29/02",
        };
        QCOMPARE(linhasDe(ano(), 37), esperadas);
        // r.linhas counts headings as well, which is 13 here.
        QCOMPARE(r.linhas, long(esperadas.size()));
        // every line in the common vínculo; every line, headings too, a number of its own from the journal's generator
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=37 AND (VINGRUPO<>'001' OR VINCODIGO<>'001')")), 0.0);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(DISTINCT SEQ) FROM CONDIA_TCE WHERE IE=37 AND SEQ > 0")), double(esperadas.size()));
    }

    void contaEconomica_data()
    {
        QTest::addColumn<QString>("balco");
        QTest::addColumn<QString>("orig");
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("descricao");
        // A donation goes to 431103 whatever the group. The second row uses group 3346, which the
        // table does not list.
        QTest::newRow("doacao de movel") << "331101" << "D" << "431103" << "Incorporação de Bens";
        QTest::newRow("doacao fora da tabela") << "334601" << "D" << "431103" << "Incorporação de Bens";
        // A purchase under 3312 maps to 412102. That account is not in the test chart, so the
        // history text is what the line shows.
        QTest::newRow("compra de imovel") << "331201" << "C" << "412102" << "Constr e Aquisição de Bens Imóveis.";
        // An empty origin is treated as a purchase, as the call with "C" in contaEconomica
        // confirms.
        QTest::newRow("sem origem vira compra") << "331101" << "" << "412101" << "Aquisição de Bens Móveis.";
    }
    void contaEconomica()
    {
        QFETCH(QString, balco);
        QFETCH(QString, orig);
        QFETCH(QString, conta);
        QFETCH(QString, descricao);
        // Each case writes one asset of 75, so the month's only economic debit must carry the
        // whole value.
        bem(QStringLiteral("2008-04-04"), balco, 75, orig);
        QVERIFY(roda(Modo::Aquisicoes).alterou());
        db::Query q(ano());
        q.open(QStringLiteral("SELECT BALCO, DISCRI, DEBIT FROM CONDIA_TCE WHERE IE=37 AND IMP='601' AND DEBIT IS NOT NULL"));
        QCOMPARE(q.text(QStringLiteral("DISCRI")), descricao);
        QCOMPARE(q.field(QStringLiteral("DEBIT")).toDouble(), 75.0);
        // the account is in the test's chart or written without it: the code the table chose is in the history either way
        QCOMPARE(incorporacao::contaEconomica(balco.left(4), orig.isEmpty() ? QStringLiteral("C") : orig).conta, conta);
    }

    // A purchase under a prefix the table does not know: no account, and
    // not the account of the group before it.
    void grupoSemContaEconomica()
    {
        bem(QStringLiteral("2008-05-02"), QStringLiteral("331101"), 40, QStringLiteral("C"));
        bem(QStringLiteral("2008-05-03"), QStringLiteral("334601"), 60, QStringLiteral("C"));
        const incorporacao::Resultado r = roda(Modo::Aquisicoes);
        QVERIFY(r.alterou());
        // Each group without an account is reported as group, kind and month/year, and the text
        // also reaches the messages.
        QCOMPARE(r.gruposSemConta, QStringList{QStringLiteral("3346 COMPRA (05/2008)")});
        QVERIFY(r.mensagens.textos().join(QString()).contains(QStringLiteral("3346 COMPRA (05/2008)")));
        // The 60 line is still written, with a NULL account. That keeps the month balanced, as
        // desequilibrios checks.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=37 AND IMP='601' AND DEBIT=60 AND BALCO IS NULL")), 1.0);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=37 AND IMP='601' AND DEBIT=40 AND BALCO='412101'")), 1.0);
        QVERIFY(desequilibrios(ano(), 37).isEmpty());
    }

    void contaForaDoPlano()
    {
        // 339999 is not in CONPLA, so the run lists it and writes the line with no account and no
        // title.
        bem(QStringLiteral("2008-06-06"), QStringLiteral("339999"), 25, QStringLiteral("D"), QStringLiteral("SEM CONTA"));
        const incorporacao::Resultado r = roda(Modo::Aquisicoes);
        QVERIFY(r.alterou());
        QCOMPARE(r.contasForaDoPlano, QStringList{QStringLiteral("339999")});
        db::Query q(ano());
        q.open(QStringLiteral("SELECT BALCO, TITCO FROM CONDIA_TCE WHERE IE=37 AND DISCRI='SEM CONTA'"));
        QVERIFY(!q.eof());
        QVERIFY(q.field(QStringLiteral("BALCO")).isNull());
        QVERIFY(q.field(QStringLiteral("TITCO")).isNull());
    }

    // A rerun replaces the kind's lines in both journals, keeps the others,
    // and numbers after the lines the journal keeps.
    void duasVezes()
    {
        // The kind 3 line with SEQ 41 is the journal's highest number and must survive. Of the
        // older journal's rows, kind 37 is removed by the run and kind 30 stays.
        testing::exec(ano(), QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, SEQ) VALUES (0, 3, '2008-01-05', 9, 41);"
                                            "INSERT INTO CONDIA (SEQUENCIA, IE, DATAE, DEBIT) VALUES (0, 37, '2008-01-31', 9);"
                                            "INSERT INTO CONDIA (SEQUENCIA, IE, DATAE, DEBIT) VALUES (0, 30, '2008-01-31', 9);"));
        bem(QStringLiteral("2008-01-10"), QStringLiteral("331101"), 100, QStringLiteral("C"));
        // The second asset is a July donation, so the set spans two months and both economic
        // accounts.
        bem(QStringLiteral("2008-07-10"), QStringLiteral("331201"), 900, QStringLiteral("D"));
        QVERIFY(roda(Modo::Aquisicoes).alterou());
        const QString uma = resumo(ano(), 37);
        const QStringList linhas = linhasDe(ano(), 37);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT MIN(SEQ) FROM CONDIA_TCE WHERE IE=37")), 42.0); // the first heading
        QVERIFY(roda(Modo::Aquisicoes).alterou());
        // After the rerun, the totals and every line with its date and order match the first run.
        QCOMPARE(resumo(ano(), 37), uma);
        QCOMPARE(linhasDe(ano(), 37), linhas);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE=37")), 0.0);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE=30")), 1.0);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=3")), 1.0);
    }

    // The database refuses a line after the earlier set was deleted and
    // other lines were sent: the earlier set is still there, and the error
    // is told once.
    void falhaDepoisDaExclusao_data()
    {
        // Both cases make the database refuse a debit of exactly 1234.56: one with a check
        // constraint, the other with a trigger that raises an exception.
        QTest::addColumn<QStringList>("recusa");
        QTest::addColumn<QString>("nome");
        QTest::newRow("check constraint") << QStringList{"ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE CHECK (DEBIT IS NULL OR DEBIT <> 1234.56)"}
                                          << "CK_TESTE";
        QTest::newRow("trigger") << QStringList{"CREATE EXCEPTION EX_TESTE 'linha recusada pelo teste'",
                                                "CREATE TRIGGER TG_TESTE FOR CONDIA_TCE BEFORE INSERT AS BEGIN "
                                                "IF (NEW.DEBIT = 1234.56) THEN EXCEPTION EX_TESTE; END"}
                                 << "EX_TESTE";
    }
    void falhaDepoisDaExclusao()
    {
        QFETCH(QStringList, recusa);
        QFETCH(QString, nome);
        // The first run leaves a kind 37 set, and the failing run must bring it back unchanged.
        bem(QStringLiteral("2008-01-10"), QStringLiteral("331101"), 999999999.99, QStringLiteral("C"));
        QVERIFY(roda(Modo::Aquisicoes).alterou());
        // This older-journal kind 37 row is deleted by a run that succeeds, so it must still be
        // there after the failed one.
        testing::exec(ano(), QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, IE, DATAE, DEBIT) VALUES (0, 37, '2008-01-31', 9)"));
        const QString antes = resumo(ano(), 37);
        const QString livrosAntes = livros(ano());
        for (const QString& sql : recusa) { // PSQL: each statement whole, not split at its semicolons
            db::Transaction t(ano());
            ano().execute(sql);
            t.commit();
        }
        bem(QStringLiteral("2008-02-10"), QStringLiteral("331101"), 50, QStringLiteral("C")); // lines sent before the refused one
        bem(QStringLiteral("2008-03-10"), QStringLiteral("331101"), 1234.56, QStringLiteral("C"));
        // The run deletes the earlier set and sends the February lines before the database refuses
        // the March one.
        const incorporacao::Resultado r = roda(Modo::Aquisicoes);
        QVERIFY(!r.alterou());
        QCOMPARE(r.fim, trabalho::Fim::Falhou);
        // A failed run exits with code 2, the same as a refusal.
        QCOMPARE(r.codigoSaida(), 2);
        QCOMPARE(r.mensagens.itens().size(), 1);
        QCOMPARE(r.mensagens.itens()[0].tipo, mensagens::Tipo::Informacao);
        QVERIFY(r.mensagens.itens()[0].texto.startsWith(QStringLiteral("Ocorreram erros durante a incorporação! ")));
        // The message must name the constraint or exception the database reported, and it is given
        // only once.
        QVERIFY2(r.mensagens.itens()[0].texto.contains(nome), qPrintable(r.mensagens.itens()[0].texto));
        QCOMPARE(resumo(ano(), 37), antes);
        QCOMPARE(livros(ano()), livrosAntes);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE=37")), 1.0);
        // The job's own transaction has been ended, not left open on the shared connection.
        QVERIFY(!m_dm->Conexao.inTransaction());
        // The run's record in EXECUCOES, found by r.execucao, says it failed.
        QCOMPARE(ano().scalar(QStringLiteral("SELECT RESULTADO FROM EXECUCOES WHERE ID = %1").arg(r.execucao)).toString().trimmed(),
                 QStringLiteral("falhou"));
    }

    // Inside a transaction someone else began the job does not run.
    void recusaDentroDeOutraTransacao()
    {
        bem(QStringLiteral("2008-01-10"), QStringLiteral("331101"), 100, QStringLiteral("C"));
        // The transaction is opened on the Tdm's connection before the run starts. The run must
        // fail without committing or rolling back the caller's transaction, and without writing
        // anything.
        db::Transaction t(m_dm->Conexao);
        const incorporacao::Resultado r = incorporacao::executa(*m_dm, {Modo::Aquisicoes});
        QCOMPARE(r.fim, trabalho::Fim::Falhou);
        QVERIFY(m_dm->Conexao.inTransaction());
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 0.0);
    }

    // Every asset is checked before anything is deleted: one without a
    // usable value or date refuses the run, named, and the books, the
    // earlier lines and the mode's marks stay as they were.
    void bemRecusado_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("planta");
        QTest::addColumn<QString>("citado");
        const QString bem = QStringLiteral("INSERT INTO CADPAT (NATUR, CHAPA, DISCR, DATAE, BALCO, VATO3, ORIG) VALUES ");
        // Each row plants a bad asset. The expected text is the chapa, its natureza, the quoted
        // description, the date in dd/MM/yyyy (or "sem data") and the reason.
        QTest::newRow("null value") << int(Modo::Aquisicoes) << bem + "('01', 90, 'SEM VALOR', '2008-05-05', '331101', NULL, NULL)"
                                    << "Chapa 90 (natureza 01) \"SEM VALOR\", 05/05/2008: sem valor";
        // The value in the message uses a decimal comma and two places, so -35.5 shows as -35,50.
        QTest::newRow("negative value") << int(Modo::Aquisicoes) << bem + "('01', 91, 'NEGATIVO', '2008-06-06', '331101', -35.5, NULL)"
                                        << "Chapa 91 (natureza 01) \"NEGATIVO\", 06/06/2008: valor negativo (-35,50)";
        QTest::newRow("no date") << int(Modo::Aquisicoes) << bem + "('02', 92, 'SEM DATA', NULL, '331101', 10, NULL)"
                                 << "Chapa 92 (natureza 02) \"SEM DATA\", sem data: sem data de aquisição";
        QTest::newRow("date after the year") << int(Modo::Aquisicoes) << bem + "('01', 93, 'FUTURO', '2080-01-05', '331101', 10, NULL)"
                                             << "Chapa 93 (natureza 01) \"FUTURO\", 05/01/2080: data 05/01/2080 fora do exercício de 2008";
        // In the write-off rows the asset's own 2005 date does not matter. The message shows the
        // write-off date, and the reason is checked on the write-off.
        QTest::newRow("write-off of an asset without value")
            << int(Modo::Baixas)
            << bem + "('01', 94, 'BAIXA SEM VALOR', '2005-01-05', '331101', NULL, 'C');"
                     "INSERT INTO MOVBEM (ID, BEM, NATUR, DATA, TIPO, INCORPA) VALUES (94, 94, '01', '2008-07-07', 'B', NULL)"
            << "Chapa 94 (natureza 01) \"BAIXA SEM VALOR\", 07/07/2008: sem valor";
        QTest::newRow("write-off without date")
            << int(Modo::Baixas)
            << bem + "('01', 95, 'BAIXA SEM DATA', '2005-01-05', '331101', 80, 'C');"
                     "INSERT INTO MOVBEM (ID, BEM, NATUR, DATA, TIPO, INCORPA) VALUES (95, 95, '01', NULL, 'B', 'D')"
            << "Chapa 95 (natureza 01) \"BAIXA SEM DATA\", sem data: baixa sem data";
    }
    void bemRecusado()
    {
        QFETCH(int, modo);
        QFETCH(QString, planta);
        QFETCH(QString, citado);
        const Modo m = Modo(modo);
        // an earlier incorporation of the mode, and a good asset beside the bad one
        bem(QStringLiteral("2005-02-02"), QStringLiteral("331101"), 70, QStringLiteral("C"), QStringLiteral("VELHO"));
        bem(QStringLiteral("2008-04-04"), QStringLiteral("331101"), 100, QStringLiteral("C"), QStringLiteral("MESA"));
        baixa(1, QStringLiteral("2008-04-20"), QStringLiteral("D"));
        QVERIFY(roda(m).alterou());
        testing::exec(ano(), planta);
        const QString antes = livros(ano());
        // A run that marks origins or write-offs would change these two counts, so a refused run
        // must leave both as they were.
        const double semOrigem = testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CADPAT WHERE ORIG IS NULL"));
        const double semMarca = testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM MOVBEM WHERE INCORPA IS NULL"));
        incorporacao::Pedido pedido{m};
        // With preparaModo set, the preparation is part of the run, so a refusal must also undo or
        // skip it.
        pedido.preparaModo = true; // as the batch command runs it: the marks belong to the run
        const incorporacao::Resultado r = incorporacao::executa(*m_dm, pedido);
        QCOMPARE(r.fim, trabalho::Fim::Recusado);
        QCOMPARE(r.codigoSaida(), 2);
        const QString texto = r.mensagens.textos().join(QLatin1Char('\n'));
        QVERIFY2(texto.contains(citado), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Nada foi alterado.")));
        // The good asset beside the bad one must not be named.
        QVERIFY(!texto.contains(QStringLiteral("MESA")));
        QCOMPARE(livros(ano()), antes);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CADPAT WHERE ORIG IS NULL")), semOrigem);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM MOVBEM WHERE INCORPA IS NULL")), semMarca);
        QCOMPARE(r.bens, 0);
    }

    // A value the engine keeps but no amount can be (infinity) is refused
    // like a missing one.
    void valorNaoFinito()
    {
        bem(QStringLiteral("2008-04-04"), QStringLiteral("331101"), 100, QStringLiteral("C"), QStringLiteral("MESA"));
        QVERIFY(roda(Modo::Aquisicoes).alterou());
        {
            db::Transaction t(ano());
            // The value goes in through a bound parameter because an infinite double has no SQL
            // literal.
            db::Statement s(ano(), QStringLiteral("INSERT INTO CADPAT (NATUR, CHAPA, DISCR, DATAE, BALCO, VATO3, ORIG) "
                                                  "VALUES ('01', 96, 'INFINITO', '2008-03-03', '331101', ?, 'C')"));
            s.setDouble(0, std::numeric_limits<double>::infinity());
            s.execute();
            t.commit();
        }
        const QString antes = livros(ano());
        const incorporacao::Resultado r = roda(Modo::Aquisicoes);
        QCOMPARE(r.fim, trabalho::Fim::Recusado);
        QVERIFY2(r.mensagens.textos().join(QString()).contains(QStringLiteral("Chapa 96 (natureza 01) \"INFINITO\", 03/03/2008: valor inválido")),
                 qPrintable(r.mensagens.textos().join(QString())));
        // The refusal happens before any deletion, so the books match the first run's.
        QCOMPARE(livros(ano()), antes);
    }

    // A second incorporation started while one runs (as from another
    // workstation) is refused at once; the first one's set is the only one.
    void segundaIncorporacaoRecusada()
    {
        bem(QStringLiteral("2008-01-10"), QStringLiteral("331101"), 100, QStringLiteral("C"));
        bem(QStringLiteral("2008-02-10"), QStringLiteral("331101"), 40, QStringLiteral("C"));
        QVERIFY(roda(Modo::Aquisicoes).alterou());
        const QString uma = resumo(ano(), 37);
        data::Tdm outra;
        incorporacao::Resultado segunda;
        trabalho::Progresso p;
        // When the first run reports its first unit of progress, a second Tdm starts the same job
        // while the first still holds it.
        p.feitos = [&](int n) {
            if (n == 1)
                segunda = incorporacao::executa(outra, {Modo::Aquisicoes});
        };
        const incorporacao::Resultado primeira = incorporacao::executa(*m_dm, {Modo::Aquisicoes}, p);
        QCOMPARE(primeira.fim, trabalho::Fim::Concluido);
        // The second run is refused at once, with a message naming the job that is running.
        QCOMPARE(segunda.fim, trabalho::Fim::Recusado);
        QCOMPARE(segunda.codigoSaida(), 2);
        const QString texto = segunda.mensagens.textos().join(QString());
        QVERIFY2(texto.contains(QStringLiteral("Outro trabalho está em andamento")) && texto.contains(QStringLiteral("Incorporação de bens")),
                 qPrintable(texto));
        // The first run replaced its own earlier set with identical lines.
        QCOMPARE(resumo(ano(), 37), uma);
        // the scope is free again
        QCOMPARE(incorporacao::executa(outra, {Modo::Aquisicoes}).fim, trabalho::Fim::Concluido);
        QCOMPARE(resumo(ano(), 37), uma);
    }

    // A closed year: the run asks before it writes; No leaves the books and
    // the closing as they were, Yes removes the closing with the old lines.
    void anoEncerrado_data()
    {
        QTest::addColumn<bool>("resposta");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void anoEncerrado()
    {
        QFETCH(bool, resposta);
        bem(QStringLiteral("2008-01-10"), QStringLiteral("331101"), 100, QStringLiteral("C"));
        // Kinds 35 and 36 on 31/12 and a FINAL row stand for the year's closing, which the run
        // must offer to remove.
        testing::exec(ano(), QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 7, 35, '2008-12-31', 5, 0);"
                                            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 8, 36, '2008-12-31', 0, 5);"
                                            "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        const QString antes = livros(ano());
        QStringList perguntas;
        trabalho::Progresso p;
        // Records each question and answers with the row's choice.
        p.pergunta = [&](const QString&, const QString& texto) {
            perguntas << texto;
            return resposta;
        };
        incorporacao::preparaModo(ano(), Modo::Aquisicoes);
        const incorporacao::Resultado r = incorporacao::executa(*m_dm, {Modo::Aquisicoes}, p);
        // Only one question is asked, and it names the closing's date.
        QCOMPARE(perguntas.size(), 1);
        QVERIFY(perguntas[0].contains(QStringLiteral("encerramento de 31/12/2008 será removido")));
        QCOMPARE(r.alterou(), resposta);
        // On No the run writes nothing and exits with code 2.
        if (!resposta) {
            QCOMPARE(livros(ano()), antes);
            QCOMPARE(r.codigoSaida(), 2);
            return;
        }
        // On Yes the closing row and its kind 35 and 36 lines are gone, and the new kind 37 line
        // is written.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM FINAL")), 0.0);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)")), 0.0);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 37 AND IMP = '600' AND DEBIT = 100")), 1.0);
        QCOMPARE(r.encerramentoRemovido, QDate(2008, 12, 31));
    }

    // Write-offs: marked ones and unmarked ones (marked by the run) go out,
    // sales stay; lines of kind 38 on the other side.
    void baixas()
    {
        // Three 2006 assets are all written off in September 2008: one marked 'D', one sale marked
        // 'V' and one unmarked.
        bem(QStringLiteral("2006-01-10"), QStringLiteral("331101"), 100, QStringLiteral("C"), QStringLiteral("MESA"));
        bem(QStringLiteral("2006-01-10"), QStringLiteral("331101"), 70, QStringLiteral("C"), QStringLiteral("VENDIDA"));
        bem(QStringLiteral("2006-01-10"), QStringLiteral("331201"), 20, QStringLiteral("C"), QStringLiteral("SALA"));
        baixa(1, QStringLiteral("2008-09-15"), QStringLiteral("D"));
        baixa(2, QStringLiteral("2008-09-16"), QStringLiteral("V"));
        baixa(3, QStringLiteral("2008-09-17"), QString());
        const incorporacao::Resultado r = roda(Modo::Baixas);
        QVERIFY(r.alterou());
        // Two assets go out: the marked one and the unmarked one. The sale stays out of the lines.
        QCOMPARE(r.bens, 2);
        // This is the mirror of an incorporation. The patrimonial system credits each asset and
        // debits 391101 with 120 = 100 + 20. The economic system credits 441103 per asset and
        // debits 491101.
        const QStringList esperadas{
            "600|-|SISTEMA PATRIMONIAL|-|-|-|30/09",
            "600|331101|MOVEIS E UTENSILIOS|-|100|MESA|30/09",
            "600|331201|EDIFICIOS|-|20|SALA|30/09",
            "600|391101|VARIACOES PATRIMONIAIS|120|-|Desincorporação no Mes.|30/09",
            "601|-|SISTEMA ECONOMICO|-|-|-|30/09",
            "601|441103|BAIXA DE BENS|-|100|Desincorporação de Bens|30/09",
            "601|441103|BAIXA DE BENS|-|20|Desincorporação de Bens|30/09",
            "601|491101|VARIACOES ECONOMICAS|120|-|Desincorporação no Mes.|30/09",
        };
        QCOMPARE(linhasDe(ano(), 38), esperadas);
        // The unmarked write-off now carries 'D' too, so the run marked it.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM MOVBEM WHERE INCORPA='D'")), 2.0);
        // A write-off run writes only kind 38 and leaves kind 37 alone.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=37")), 0.0);
    }

    // A database without the mark column gets it; no write-off: the earlier
    // lines go and nothing is written.
    void nadaAProcessar()
    {
        // The mark column is dropped so the run has to add it back.
        testing::exec(ano(), QStringLiteral("ALTER TABLE MOVBEM DROP INCORPA"));
        testing::exec(ano(), QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, SEQ) VALUES (0, 38, '2008-01-31', 9, 1)"));
        const incorporacao::Resultado r = roda(Modo::Baixas);
        // The run ends as Concluido even with nothing to write, because it has already deleted the
        // earlier kind 38 line.
        QCOMPARE(r.fim, trabalho::Fim::Concluido); // the earlier lines' deletion stands
        QCOMPARE(r.bens, 0);
        QCOMPARE(r.mensagens.textos(), QStringList{QStringLiteral("Nada a processar!!! Cancelado!!!")});
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=38")), 0.0);
        // The system tables show INCORPA on MOVBEM again.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='MOVBEM' AND RDB$FIELD_NAME='INCORPA'")), 1.0);
    }

    // The demo year: a rerun leaves the same lines; every month balances in
    // each system; the patrimonial debits are the year's assets.
    void demonstracao_data()
    {
        QTest::addColumn<bool>("pendencias");
        QTest::newRow("sem pendencias") << false;
        QTest::newRow("com pendencias") << true;
    }
    void demonstracao()
    {
        QFETCH(bool, pendencias);
        // The test installation and its Tdm are released before the demo installation is created
        // and used.
        m_dm.reset();
        m_inst.reset();
        const testing::DemoInstallation demo(pendencias);
        data::Tdm dm;
        // The test opens its own connection to the demo year database with the year credential, to
        // prepare the modes and read the results.
        auto c = testing::connect(demo.paths.yearDb, data::yearCredential());
        incorporacao::preparaModo(*c, Modo::Aquisicoes);
        QVERIFY(incorporacao::executa(dm, {Modo::Aquisicoes}).alterou());
        const QString uma = resumo(*c, 37);
        const incorporacao::Resultado r = incorporacao::executa(dm, {Modo::Aquisicoes});
        QVERIFY(r.alterou());
        QCOMPARE(resumo(*c, 37), uma);
        // Groups without an economic account are reported exactly when the demo year is built with
        // pendencias.
        QCOMPARE(r.gruposSemConta.isEmpty(), !pendencias);
        QCOMPARE(desequilibrios(*c, 37), QStringList());
        // The patrimonial debits of kind 37 equal the sum of the 2008 assets' values, compared in
        // cents.
        QCOMPARE(qRound64(testing::number(*c, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE=37 AND IMP='600'")) * 100),
                 qRound64(testing::number(*c, QStringLiteral("SELECT SUM(VATO3) FROM CADPAT WHERE EXTRACT(YEAR FROM DATAE)=2008")) * 100));
        // The demo year has lines in all twelve months.
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DATAE)) FROM CONDIA_TCE WHERE IE=37")), 12.0);
        incorporacao::preparaModo(*c, Modo::Baixas);
        const incorporacao::Resultado b = incorporacao::executa(dm, {Modo::Baixas});
        QVERIFY(b.alterou());
        QVERIFY(b.bens > 0);
        // The write-off run leaves the incorporation set exactly as it was.
        QCOMPARE(resumo(*c, 37), uma);
        QCOMPARE(desequilibrios(*c, 38), QStringList());
        // The patrimonial credits of kind 38 equal the values of the 2008 write-offs marked 'D'.
        QCOMPARE(qRound64(testing::number(*c, QStringLiteral("SELECT SUM(CREDI) FROM CONDIA_TCE WHERE IE=38 AND IMP='600'")) * 100),
                 qRound64(testing::number(*c, QStringLiteral("SELECT SUM(P.VATO3) FROM CADPAT P JOIN MOVBEM M ON M.BEM=P.CHAPA AND M.NATUR=P.NATUR "
                                                             "WHERE M.TIPO='B' AND M.INCORPA='D' AND EXTRACT(YEAR FROM M.DATA)=2008")) * 100));
        // Sales are still marked 'V' after the write-off run.
        QVERIFY(testing::number(*c, QStringLiteral("SELECT COUNT(*) FROM MOVBEM WHERE TIPO='B' AND INCORPA='V'")) > 0);
    }
};

QTEST_GUILESS_MAIN(TstIncorporacao)
#include "tst_journal_incorporacao.moc"
