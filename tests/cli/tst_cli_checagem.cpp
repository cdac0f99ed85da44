// diario-cli checagem and imprime razao-sistema on demo installations, run as
// a user would (no display): the clean demo passes, faults made by hand and
// the demo's planted ones are each named; on a small year, a process killed
// at any point of the run leaves the earlier result in ERDIARIO.
#include "../yearend/ChecagemDados.h"
#include "Programa.h"
#include "TestDatabases.h"

#include "data/Credentials.h"
#include "demo/Demo.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Resultado = testing::Execucao;

Resultado roda(const QStringList& args) { return testing::executa(QStringLiteral(DIARIO_CLI), args); }

demo::Paths cria(const QString& dir, bool pendencias)
{
    demo::Options opt;
    opt.dir = dir;
    opt.pendencias = pendencias;
    return demo::createInstallation(opt);
}

} // namespace

class TstCliChecagem : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Clean, then a routine entry 10,00 short, a "?" in a description and a
    // line moved to an account the chart lacks: each is named, the first with
    // the first and last record of its entry.
    void cleanDemoThenFaultsByHand()
    {
        const QString dir = m_dir.filePath(QStringLiteral("limpa"));
        const demo::Paths p = cria(dir, false);
        Resultado r = roda({QStringLiteral("--dir"), dir, QStringLiteral("checagem")});
        QVERIFY2(r.codigo == 0, qPrintable(r.saida + r.erros));
        // no result line: only the job's summary
        QCOMPARE(r.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1);
        QVERIFY(r.saida.startsWith(QStringLiteral("Resultado: concluído;")));
        QCOMPARE(r.erros.count(QStringLiteral(" OK\n")), 9);

        auto ano = testing::connect(p.yearDb, data::yearCredential());
        // a commitment entry of March: its credit line 10,00 short
        const qint64 imp = ano->scalar(QStringLiteral("SELECT MIN(IMP) FROM CONDIA WHERE IE = 7 AND EXTRACT(MONTH FROM DATAE) = 3")).toLongLong();
        const qint64 de = ano->scalar(QStringLiteral("SELECT MIN(SEQ) FROM CONDIA WHERE IMP = %1").arg(imp)).toLongLong();
        const qint64 ate = ano->scalar(QStringLiteral("SELECT MAX(SEQ) FROM CONDIA WHERE IMP = %1").arg(imp)).toLongLong();
        const qint64 pergunta = ano->scalar(QStringLiteral("SELECT MIN(SEQ) FROM CONDIA WHERE IE = 10")).toLongLong();
        const qint64 semConta = ano->scalar(QStringLiteral("SELECT MIN(SEQ) FROM CONDIA WHERE IE = 1")).toLongLong();
        testing::exec(*ano, QStringLiteral("UPDATE CONDIA SET CREDI = CREDI - 10 WHERE IMP = %1 AND CREDI > 0 AND BALCO = '163101';"
                                           "UPDATE CONDIA SET DISCRI = 'INCORPORACAO ? A INFORMAR' WHERE SEQ = %2;"
                                           "UPDATE CONDIA SET BALCO = '199999' WHERE SEQ = %3;")
                                .arg(imp).arg(pergunta).arg(semConta));
        ano.reset();

        r = roda({QStringLiteral("--dir"), dir, QStringLiteral("checagem")});
        QCOMPARE(r.codigo, 1);
        const QStringList linhas = r.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(linhas.contains(QStringLiteral("     Diferença de 10,00 de débito sem contra partida do registro %1 ate %2").arg(de).arg(ate)),
                 qPrintable(r.saida));
        QVERIFY(linhas.contains(QStringLiteral("* DISCRIMINAÇÃO DOS SEGUINTES REGISTROS PRECISAM SER INFORMADAS...")));
        QVERIFY(r.saida.contains(QStringLiteral("       Registro:%1  Conta:").arg(pergunta)));
        QVERIFY(linhas.contains(QStringLiteral("* CONTAS NÃO ENCONTRADAS NO PLANO DE CONTAS...")));
        QVERIFY(r.saida.contains(QStringLiteral("       Registro:%1  Conta:199999").arg(semConta)));
        // the short credit also shows in March's committed expense
        QVERIFY(linhas.contains(QStringLiteral("* DESPESA MENSAL EMPENHADA BALANCETE/DIÁRIO...(163101)")));
    }

    // The demo's planted faults: one line of each kind it plants.
    void plantedFindings()
    {
        const QString dir = m_dir.filePath(QStringLiteral("pendencias"));
        cria(dir, true);
        const Resultado r = roda({QStringLiteral("--dir"), dir, QStringLiteral("checagem")});
        QCOMPARE(r.codigo, 1);
        const QStringList linhas = r.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const char* c : {"* DIFERENCAS ENCONTRADAS ENTRE LANÇAMENTOS E CONTRA PARTIDA...", "* CONTAS NÃO ENCONTRADAS NO PLANO DE CONTAS...",
                              "* LANÇAMENTOS EFETUADOS INCORRETAMENTE EM TÍTULOS...", "* DISCRIMINAÇÃO DOS SEGUINTES REGISTROS PRECISAM SER INFORMADAS...",
                              "* DESPESA MENSAL PAGA BALANCETE/DIÁRIO..."})
            QVERIFY2(linhas.contains(QString::fromUtf8(c)), c);
        QVERIFY(r.saida.contains(QStringLiteral("     Diferença de 10,00 de débito sem contra partida do registro ")));
        QVERIFY(r.saida.contains(QStringLiteral("Conta:211209")));
        QVERIFY(r.saida.contains(QStringLiteral("Conta:200000")));
        QVERIFY(r.saida.contains(QStringLiteral("     Março Balanc: ")));
        QCOMPARE(r.erros.count(QStringLiteral("ERRO ENCONTRADO")), 5);

        // the ledger by system to text: only the financial accounts, under the financial title
        const QString txt = m_dir.filePath(QStringLiteral("razao2.txt"));
        const Resultado p = roda({QStringLiteral("--dir"), dir, QStringLiteral("imprime"), QStringLiteral("razao-sistema"), QStringLiteral("--sistema"),
                                  QStringLiteral("2"), QStringLiteral("--de"), QStringLiteral("01/03/2008"), QStringLiteral("--ate"),
                                  QStringLiteral("31/03/2008"), QStringLiteral("--txt"), txt});
        QVERIFY2(p.codigo == 0, qPrintable(p.erros));
        QFile f(txt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        QVERIFY(texto.contains(QStringLiteral("R A Z Ã O   F I N A N C E I R O")));
        QVERIFY(texto.contains(QStringLiteral("211201")));
        QVERIFY(texto.contains(QStringLiteral("242101")));
        QVERIFY(!texto.contains(QStringLiteral("163101")));
        QVERIFY(!texto.contains(QStringLiteral("/02/2008")));
        const Resultado ruim = roda({QStringLiteral("--dir"), dir, QStringLiteral("imprime"), QStringLiteral("razao-sistema"), QStringLiteral("--sistema"),
                                     QStringLiteral("5"), QStringLiteral("--txt"), txt});
        QCOMPARE(ruim.codigo, 2);
    }

    // The process killed at each point of the run: ERDIARIO keeps the
    // earlier result; the next run works and replaces it.
    void processoMorto_data()
    {
        QTest::addColumn<QString>("ponto");
        for (const char* p : {"bloqueado", "excluido", "gravando", "antes-commit"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void processoMorto()
    {
        QFETCH(QString, ponto);
        testing::Installation inst;
        testing::exec(*inst.year, QString::fromUtf8(checagemdados::kAno) + checagemdados::diario()
                                      + QStringLiteral("UPDATE CONDIA SET CREDI = 290 WHERE SEQ = 12;"
                                                       "INSERT INTO ERDIARIO (DESCR, DE, ATE) VALUES ('ANTERIOR', 1, 2);"));
        inst.year.reset();
        auto erdiario = [&] {
            auto c = testing::connect(inst.yearFile(), data::yearCredential());
            QStringList l;
            db::Query q(*c);
            for (q.open(QStringLiteral("SELECT DESCR, DE, ATE FROM ERDIARIO")); !q.eof(); q.next())
                l << q.text(QStringLiteral("DESCR")) + QLatin1Char('|') + q.text(QStringLiteral("DE")) + QLatin1Char('|') + q.text(QStringLiteral("ATE"));
            return l;
        };
        const QStringList antes = erdiario();
        const QStringList args{QStringLiteral("--dir"), inst.conf.path(), QStringLiteral("checagem")};
        const Resultado morto = [&] {
            const testing::ParadaEm paraEm(ponto);
            return roda(args);
        }();
        QCOMPARE(morto.codigo, -1);
        QCOMPARE(erdiario(), antes);
        const Resultado r = roda(args);
        QCOMPARE(r.codigo, 1);
        QCOMPARE(erdiario(), (QStringList{QStringLiteral("* DIFERENCAS ENCONTRADAS ENTRE LANÇAMENTOS E CONTRA PARTIDA...||"),
                                          QStringLiteral("     Diferença de 10,00 de débito sem contra partida do registro 11 ate 12|11|12")}));
    }
};

QTEST_GUILESS_MAIN(TstCliChecagem)
#include "tst_cli_checagem.moc"
