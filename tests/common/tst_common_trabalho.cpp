// The job runner on a real year database: a second job on an overlapping
// scope refused at once (as a second workstation would be), a run kept whole
// or undone whole, the closed period's question, the record of runs and the
// line numbers two writers take at the same time.
#include "TestDatabases.h"

#include "common/Trabalho.h"
#include "data/Numeracao.h"

#include <QtTest>

namespace {

// Four journal lines with IE 3: two in January for 100.25 each side, and two in February for 7
// each side.
const QString kLinhas = QStringLiteral(
    "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 1, 3, '2008-01-10', 100.25, 0);"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 2, 3, '2008-01-10', 0, 100.25);"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 3, 3, '2008-02-12', 7, 0);"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 4, 3, '2008-02-12', 0, 7);");

// Count, debits and credits of the journal, as one text to compare.
QString livros(db::Connection& c)
{
    // Returns count, debit and credit as one text. On an empty table the sums are null and print
    // as nothing, giving "0  ".
    db::Query q(c);
    q.open(QStringLiteral("SELECT COUNT(*) N, SUM(DEBIT) D, SUM(CREDI) C FROM CONDIA_TCE"));
    return QStringLiteral("%1 %2 %3").arg(q.text(QStringLiteral("N")), q.text(QStringLiteral("D")), q.text(QStringLiteral("C")));
}

QString resultadoRegistrado(db::Connection& c, qint64 id)
{
    // The result is trimmed so any padding in the stored text does not affect the comparison.
    return c.scalar(QStringLiteral("SELECT RESULTADO FROM EXECUCOES WHERE ID = %1").arg(id)).toString().trimmed();
}

trabalho::Escopo escopo(const QString& nome, const QStringList& chaves)
{
    // The description is always "teste", which the refusal message shows next to the job's name,
    // as in "Primeiro (teste)".
    trabalho::Escopo e;
    e.trabalho = nome;
    e.descricao = QStringLiteral("teste");
    e.chaves = chaves;
    return e;
}

} // namespace

// init and cleanup recreate the databases and the year connection around every test.
class TstTrabalho : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDatabases> m_dbs;
    std::unique_ptr<db::Connection> m_ano;

private slots:
    void init()
    {
        m_dbs = std::make_unique<testing::TestDatabases>();
        m_ano = m_dbs->year();
        // The four kLinhas lines are the journal every test starts from.
        testing::exec(*m_ano, kLinhas);
    }
    void cleanup()
    {
        m_ano.reset();
        m_dbs.reset();
    }

    // The second job runs on another attachment while the first holds its
    // scope, as another workstation would.
    void segundoTrabalho_data()
    {
        QTest::addColumn<QStringList>("primeiro");
        QTest::addColumn<QStringList>("segundo");
        QTest::addColumn<bool>("recusado");
        // janMar runs from 15 January to 2 March, so it includes January's key and overlaps jan.
        // abr shares no month with either.
        const QStringList jan = trabalho::chavesMeses(trabalho::kRotina, QDate(2008, 1, 1), QDate(2008, 1, 31));
        const QStringList janMar = trabalho::chavesMeses(trabalho::kRotina, QDate(2008, 1, 15), QDate(2008, 3, 2));
        const QStringList abr = trabalho::chavesMeses(trabalho::kRotina, QDate(2008, 4, 1), QDate(2008, 4, 30));
        QTest::newRow("the same month") << jan << jan << true;
        QTest::newRow("overlapping periods") << janMar << jan << true;
        QTest::newRow("disjoint periods run side by side") << jan << abr << false;
        // The closing covers every month of 2008, April included, so it overlaps abr. kAbertura
        // and ERDIARIO are keys outside the month keys.
        QTest::newRow("the closing takes every month") << trabalho::chavesDiario(2008) << abr << true;
        QTest::newRow("the opening and a month") << QStringList{trabalho::kAbertura} << jan << false;
        QTest::newRow("checks while the routine writes") << jan << QStringList{QStringLiteral("ERDIARIO")} << false;
    }
    void segundoTrabalho()
    {
        QFETCH(QStringList, primeiro);
        QFETCH(QStringList, segundo);
        QFETCH(bool, recusado);
        // A second connection lets the nested job act as another workstation while the first job's
        // work is still open.
        auto outra = m_dbs->year();
        trabalho::Resultado dentro;
        // The first job deletes January's two lines and then, still holding its scope, starts the
        // second job, which would delete February's lines.
        const trabalho::Resultado fora = trabalho::executa(*m_ano, escopo(QStringLiteral("Primeiro"), primeiro), {}, [&](trabalho::Execucao& ex) {
            ex.exclui(QStringLiteral("CONDIA_TCE"), QStringLiteral("DATAE < '2008-02-01'"));
            dentro = trabalho::executa(*outra, escopo(QStringLiteral("Segundo"), segundo), {}, [](trabalho::Execucao& ex2) {
                ex2.exclui(QStringLiteral("CONDIA_TCE"), QStringLiteral("DATAE >= '2008-02-01'"));
                return trabalho::Fim::Concluido;
            });
            return trabalho::Fim::Concluido;
        });
        QCOMPARE(fora.fim, trabalho::Fim::Concluido);
        QCOMPARE(dentro.fim, recusado ? trabalho::Fim::Recusado : trabalho::Fim::Concluido);
        // The exit code is 2 for a refused job and 0 for a finished one.
        QCOMPARE(dentro.codigoSaida(), recusado ? 2 : 0);
        if (recusado) {
            const QString texto = dentro.mensagens.textos().join(QLatin1Char('\n'));
            QVERIFY2(texto.contains(QStringLiteral("Outro trabalho está em andamento")) && texto.contains(QStringLiteral("Primeiro (teste)"))
                         && texto.contains(QStringLiteral("na estação")) && texto.contains(QStringLiteral("nada foi alterado")),
                     qPrintable(texto));
            // Only the first job deleted anything, so the two February lines of 7 each remain.
            QCOMPARE(livros(*m_ano), QStringLiteral("2 7 7")); // only the first job's deletion
            // The refusal is itself recorded as a run, readable from the first connection once
            // both jobs have ended.
            QCOMPARE(resultadoRegistrado(*m_ano, dentro.execucao), QStringLiteral("recusado"));
        } else {
            // Both deletions are kept: no lines are left, and the null sums print as empty text.
            QCOMPARE(livros(*m_ano), QStringLiteral("0  "));
        }
        // both ended: the scope is free again
        const trabalho::Resultado depois = trabalho::executa(*outra, escopo(QStringLiteral("Depois"), primeiro + segundo), {},
                                                             [](trabalho::Execucao&) { return trabalho::Fim::Concluido; });
        QCOMPARE(depois.fim, trabalho::Fim::Concluido);
    }

    // In a closed year two jobs of disjoint periods would both remove the
    // closing: the second waits its turn (refused), instead of failing on
    // the closing's rows halfway.
    void doisTrabalhosNumAnoEncerrado()
    {
        // Adds a closing line on 31/12/2008 and its FINAL claim, so the year is closed and both
        // periods lie inside it.
        testing::exec(*m_ano, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 5, 35, '2008-12-31', 9, 0);"
                                             "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        auto periodo = [](const QString& nome, const QDate& de, const QDate& ate) {
            trabalho::Escopo e = escopo(nome, trabalho::chavesMeses(trabalho::kRotina, de, ate));
            e.de = de;
            e.ate = ate;
            e.refazerEncerramento = true;
            return e;
        };
        auto outra = m_dbs->year();
        trabalho::Resultado dentro;
        // January's run removes the closing, reported as encerramentoRemovido. April's run on
        // disjoint months is still refused, and its message names the job holding the closing.
        const trabalho::Resultado fora = trabalho::executa(*m_ano, periodo(QStringLiteral("Janeiro"), QDate(2008, 1, 1), QDate(2008, 1, 31)), {},
                                                           [&](trabalho::Execucao&) {
                                                               dentro = trabalho::executa(*outra, periodo(QStringLiteral("Abril"), QDate(2008, 4, 1), QDate(2008, 4, 30)),
                                                                                          {}, [](trabalho::Execucao&) { return trabalho::Fim::Concluido; });
                                                               return trabalho::Fim::Concluido;
                                                           });
        QCOMPARE(fora.fim, trabalho::Fim::Concluido);
        QCOMPARE(fora.encerramentoRemovido, QDate(2008, 12, 31));
        QCOMPARE(dentro.fim, trabalho::Fim::Recusado);
        QVERIFY(dentro.mensagens.textos().join(QString()).contains(QStringLiteral("Janeiro")));
        // The FINAL claim is gone once the first run is kept.
        QCOMPARE(m_ano->scalar(QStringLiteral("SELECT COUNT(*) FROM FINAL")).toInt(), 0);
    }

    // However a run ends short, the books are as before it; a finished run
    // records what it deleted and wrote.
    void tudoOuNada_data()
    {
        QTest::addColumn<int>("como");
        QTest::addColumn<QString>("registro");
        QTest::newRow("a refused line (database error)") << 0 << QStringLiteral("falhou");
        QTest::newRow("stopped by the user") << 1 << QStringLiteral("interrompido");
        QTest::newRow("refused by a check of the job") << 2 << QStringLiteral("recusado");
        QTest::newRow("done") << 3 << QStringLiteral("concluído");
    }
    void tudoOuNada()
    {
        QFETCH(int, como);
        QFETCH(QString, registro);
        const QString antes = livros(*m_ano);
        trabalho::Progresso p;
        // parar always answers true, so the case that asks it ends as interrupted.
        p.parar = [] { return true; };
        const trabalho::Resultado r = trabalho::executa(*m_ano, escopo(QStringLiteral("Rotina"), {QStringLiteral("X")}), p, [&](trabalho::Execucao& ex) {
            // All four IE 3 lines are deleted, 100.25 + 7 = 107.25 of debit. Then one line of 55.5
            // is written and reported through gravou.
            ex.exclui(QStringLiteral("CONDIA_TCE"), QStringLiteral("IE = 3"));
            ex.conexao().execute(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) "
                                                "VALUES (0, 9, 3, '2008-01-31', 55.5, 0)"));
            ex.gravou(55.5, 0);
            switch (como) {
            // This statement is expected to fail in the database, which ends the run as failed.
            case 0: ex.conexao().execute(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IMP) VALUES (0, 'ABCD')")); break;
            case 1: return ex.parar() ? trabalho::Fim::Interrompido : trabalho::Fim::Concluido;
            case 2: return trabalho::Fim::Recusado;
            default: break;
            }
            return trabalho::Fim::Concluido;
        });
        QCOMPARE(resultadoRegistrado(*m_ano, r.execucao), registro);
        // Every ending short of done leaves the journal as it was before the run, with exit code
        // 2.
        if (como < 3) {
            QCOMPARE(livros(*m_ano), antes);
            QCOMPARE(r.codigoSaida(), 2);
            if (como == 0)
                QVERIFY(r.mensagens.textos().join(QString()).contains(QStringLiteral("Nada foi alterado.")));
            return;
        }
        // Only the new line remains: one line, 55.5 of debit and none of credit.
        QCOMPARE(livros(*m_ano), QStringLiteral("1 55.5 0"));
        db::Query q(*m_ano);
        q.open(QStringLiteral("SELECT * FROM EXECUCOES WHERE ID = %1").arg(r.execucao));
        // The record holds the four deleted lines with their 107.25 of debit, the one written line
        // with its 55.5, and an end time.
        QCOMPARE(q.field(QStringLiteral("EXCLUIDAS")).toInt(), 4);
        QCOMPARE(q.field(QStringLiteral("EXCL_DEBITO")).toDouble(), 107.25);
        QCOMPARE(q.field(QStringLiteral("GRAVADAS")).toInt(), 1);
        QCOMPARE(q.field(QStringLiteral("GRAV_DEBITO")).toDouble(), 55.5);
        QVERIFY(!q.field(QStringLiteral("FIM")).isNull());
    }

    // Writing inside a closed period asks; No changes nothing, Yes clears the
    // closing's lines and its claim in the same unit of work.
    void periodoEncerrado_data()
    {
        QTest::addColumn<QDate>("de");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("substitui");
        // The closing is dated 30/06/2008. A period from 1 March lies inside it and asks; one from
        // 1 July starts after it and does not.
        QTest::newRow("inside, No") << QDate(2008, 3, 1) << false << true << false << false;
        QTest::newRow("inside, Yes") << QDate(2008, 3, 1) << true << true << true << false;
        QTest::newRow("after the closing") << QDate(2008, 7, 1) << false << false << false << false;
        // the closing itself: it replaces the closing, nothing to ask or clear
        QTest::newRow("the closing, inside") << QDate(2008, 1, 1) << false << false << false << true;
    }
    void periodoEncerrado()
    {
        QFETCH(QDate, de);
        QFETCH(bool, resposta);
        QFETCH(bool, pergunta);
        QFETCH(bool, remove);
        QFETCH(bool, substitui);
        testing::exec(*m_ano, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 5, 35, '2008-06-30', 9, 0);"
                                             "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 6, 36, '2008-06-30', 0, 9);"
                                             "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '30/06/2008');"));
        trabalho::Escopo e = escopo(QStringLiteral("Incorporação"), {trabalho::kIncorporacao});
        e.de = de;
        e.ate = QDate(2008, 12, 31);
        e.substituiEncerramento = substitui;
        QStringList perguntas;
        trabalho::Progresso p;
        // Records each question and answers it with the row's resposta.
        p.pergunta = [&](const QString&, const QString& texto) {
            perguntas << texto;
            return resposta;
        };
        QList<QDate> conferido;
        // Records the period checked and reports no problems.
        p.confereLivros = [&](db::Connection&, const QDate& d, const QDate& a) {
            conferido << d << a;
            return QStringList();
        };
        bool rodou = false;
        const trabalho::Resultado r = trabalho::executa(*m_ano, e, p, [&](trabalho::Execucao&) {
            rodou = true;
            return trabalho::Fim::Concluido;
        });
        // Worked case: from 1 March, answered No, one question is asked, the body does not run,
        // and the run ends refused with the closing lines and claim kept.
        QCOMPARE(perguntas.size(), pergunta ? 1 : 0);
        if (pergunta)
            QVERIFY(perguntas.first().contains(QStringLiteral("encerramento de 30/06/2008 será removido")));
        QCOMPARE(rodou, !pergunta || resposta);
        QCOMPARE(r.fim, rodou ? trabalho::Fim::Concluido : trabalho::Fim::Recusado);
        // The closing's two lines, IE 35 and 36, and its FINAL row are removed only when the
        // answer is Yes.
        QCOMPARE(m_ano->scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)")).toInt(), remove ? 0 : 2);
        QCOMPARE(m_ano->scalar(QStringLiteral("SELECT COUNT(*) FROM FINAL")).toInt(), remove ? 0 : 1);
        QCOMPARE(r.encerramentoRemovido, remove ? QDate(2008, 6, 30) : QDate());
        // a run that wrote is followed by the books check on its period
        QCOMPARE(conferido, rodou ? (QList<QDate>{de, QDate(2008, 12, 31)}) : QList<QDate>());
    }

    // Two writers with their transactions open at once never share a number,
    // and numbers come after the highest one the journal holds.
    void numeracaoUnica()
    {
        // SEQ 500 is the highest number in the journal, so reserved numbers must start above it.
        testing::exec(*m_ano, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE) VALUES (0, 500, 33)"));
        auto outra = m_dbs->year();
        db::Transaction a(*m_ano);
        db::Transaction b(*outra);
        // One writer reserves ten numbers and the other five, both inside open transactions; the
        // two ranges must not overlap in either order.
        const qint64 primeiroA = numeracao::reserva(*m_ano, QStringLiteral("CONDIA_TCE"), 10);
        const qint64 primeiroB = numeracao::reserva(*outra, QStringLiteral("CONDIA_TCE"), 5);
        QVERIFY(primeiroA > 500);
        QVERIFY(primeiroB >= primeiroA + 10 || primeiroB + 5 <= primeiroA);
        // A fresh connection with no transaction open makes reserva throw DbError.
        QVERIFY_THROWS_EXCEPTION(db::DbError, numeracao::reserva(*m_dbs->year(), QStringLiteral("CONDIA_TCE"), 1));
    }
};

// No widgets are used here, so no GUI application is built.
QTEST_GUILESS_MAIN(TstTrabalho)
#include "tst_common_trabalho.moc"
