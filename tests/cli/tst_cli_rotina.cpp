// diario-cli rotina, run as a separate program: options, the run, its
// summary, messages, exit codes, Ctrl-C and a process killed at each point
// of the run (the journal as before, the next run free to go).
#include "../journal/RotinaDados.h"
#include "Programa.h"
#include "TestDatabases.h"

#include "data/Credentials.h"

#include <QProcess>
#include <QtTest>
#include <csignal>

namespace {

QProcessEnvironment ambiente() { return testing::ambienteSemTela(); }

// The small municipality with its events table; no connection stays open,
// so that the program can open the databases.
struct Municipio {
    explicit Municipio(const QList<rotinadados::Evento>& eventos = rotinadados::eventosPadrao())
    {
        testing::exec(*inst.year, QString::fromUtf8(rotinadados::kAno));
        auto conexao = testing::connect(inst.base + QStringLiteral("TABDEF/XJQ_PA.FDB"), data::auxiliaryCredential());
        rotinadados::gravaEventos(*conexao, eventos);
        inst.year.reset();
    }
    double numero(const QString& sql)
    {
        auto ano = testing::connect(inst.yearFile(), data::yearCredential());
        return testing::number(*ano, sql);
    }
    QStringList args(const QStringList& resto) const { return QStringList{QStringLiteral("--dir"), inst.conf.path(), QStringLiteral("rotina")} + resto; }
    // The journal's line count and sums and the closing record, as one text.
    QString livros()
    {
        auto ano = testing::connect(inst.yearFile(), data::yearCredential());
        db::Query q(*ano);
        q.open(QStringLiteral("SELECT COUNT(*) || '|' || COALESCE(SUM(DEBIT), 0) || '|' || COALESCE(SUM(CREDI), 0) || '|' || "
                              "(SELECT COUNT(*) FROM FINAL) R FROM CONDIA_TCE"));
        return q.text(QStringLiteral("R"));
    }
    testing::Installation inst;
};

const QStringList kAno{QStringLiteral("--de"), QStringLiteral("01/01/2008"), QStringLiteral("--ate"), QStringLiteral("31/12/2008")};

} // namespace

class TstCliRotina : public QObject {
    Q_OBJECT
private slots:
    void comando_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("saida");
        QTest::addColumn<QString>("texto"); // the summary line on stdout, or a message on stderr
        QTest::addColumn<double>("linhas"); // routine lines stored afterwards
        QTest::newRow("ano inteiro") << kAno << 0 << "gravadas 24 (D 980,00 / C 980,00)" << 24.0;
        QTest::newRow("evento e entidade acima de 99") << kAno + QStringList{"--evento", "002", "--entidade", "100"} << 0 << "gravadas 4 (" << 4.0;
        QTest::newRow("vinculo grupo/codigo") << kAno + QStringList{"--vinculo", "002/2"} << 0 << "gravadas 8 (" << 8.0;
        QTest::newRow("so o grupo do vinculo") << kAno + QStringList{"--vinculo=001"} << 0 << "gravadas 16 (" << 16.0;
        QTest::newRow("sem periodo") << QStringList{} << 2 << "Uso: diario-cli rotina --de DD/MM/AAAA" << 0.0;
        QTest::newRow("opcao desconhecida") << kAno + QStringList{"--todos"} << 2 << "Opção não reconhecida: --todos" << 0.0;
        QTest::newRow("data invalida") << QStringList{"--de", "31/02/2008", "--ate", "31/12/2008"} << 2 << "'31/02/2008' não é uma data válida" << 0.0;
        QTest::newRow("evento que nao e numero") << kAno + QStringList{"--evento", "1 OR 1=1"} << 2
                                                 << "O evento 1 OR 1=1 não existe na tabela de eventos" << 0.0;
        QTest::newRow("evento sem zeros") << kAno + QStringList{"--evento", "2"} << 0 << "gravadas 12 (" << 12.0;
        QTest::newRow("evento inexistente") << kAno + QStringList{"--evento", "999"} << 2 << "O evento 999 não existe na tabela de eventos" << 0.0;
        QTest::newRow("evento negativo") << kAno + QStringList{"--evento", "-3"} << 2 << "O evento -3 não existe na tabela de eventos" << 0.0;
        QTest::newRow("periodo invertido") << QStringList{"--de", "31/12/2008", "--ate", "01/01/2008"} << 2
                                           << "A data inicial é posterior à data final!" << 0.0;
        QTest::newRow("entidade que nao e numero") << kAno + QStringList{"--entidade", "abc"} << 2
                                                   << "--entidade: informe o código numérico da entidade" << 0.0;
        QTest::newRow("ano de cinco digitos") << QStringList{"--de", "01/01/2008", "--ate", "31/12/20081"} << 2
                                              << "'31/12/20081' não é uma data válida" << 0.0;
    }
    void comando()
    {
        QFETCH(QStringList, args);
        QFETCH(int, saida);
        QFETCH(QString, texto);
        QFETCH(double, linhas);
        Municipio m;
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(QStringLiteral(DIARIO_CLI), m.args(args));
        QVERIFY(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == saida, qPrintable(out + err));
        QVERIFY2((saida == 0 ? out : err).contains(texto), qPrintable(out + err));
        if (saida == 0)
            QVERIFY2(err.contains(QStringLiteral("Término do Lançamento de Rotina!")) && out.contains(QStringLiteral("Resultado: concluído;")), qPrintable(err));
        QCOMPARE(m.numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")), linhas);
        // an error message is said once
        QCOMPARE(err.count(texto), saida == 0 ? 0 : 1);
    }

    // A closed period: refused unless --refazer-encerramento; with it the
    // closing lines and its record go.
    void encerramentoPedeOpcao()
    {
        Municipio m;
        {
            auto ano = testing::connect(m.inst.yearFile(), data::yearCredential());
            testing::exec(*ano, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, CREDI) VALUES (0, 35, '2008-12-31', '11111010000', 10);"
                                               "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        }
        for (bool refaz : {false, true}) {
            QProcess p;
            p.setProcessEnvironment(ambiente());
            p.start(QStringLiteral(DIARIO_CLI), m.args(kAno + (refaz ? QStringList{QStringLiteral("--refazer-encerramento")} : QStringList{})));
            QVERIFY(p.waitForFinished(300000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(p.exitCode() == (refaz ? 0 : 2), qPrintable(err));
            QCOMPARE(m.numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 35")), refaz ? 0.0 : 1.0);
            QCOMPARE(m.numero(QStringLiteral("SELECT COUNT(*) FROM FINAL")), refaz ? 0.0 : 1.0);
            QCOMPARE(m.numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")), refaz ? 24.0 : 0.0);
            if (!refaz)
                QVERIFY2(err.contains(QStringLiteral("Nada foi alterado: o diário está encerrado em 31/12/2008")), qPrintable(err));
        }
    }

    // Ctrl-C stops after the current row and undoes the run: no line of
    // the group being run, or of any other, is left.
    void ctrlC()
    {
        // every receipt once per pair of domains: far more rows than can be
        // read before the signal arrives
        QList<rotinadados::Evento> eventos = rotinadados::eventosPadrao();
        eventos[0].grupos[1].sql.replace(QStringLiteral("WHERE F.EXTRA"), QStringLiteral("CROSS JOIN RDB$FIELDS A CROSS JOIN RDB$FIELDS B WHERE F.EXTRA"));
        Municipio m(eventos);
        const QString antes = m.livros();

        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(QStringLiteral(DIARIO_CLI), m.args(kAno));
        QVERIFY(p.waitForStarted());
        QByteArray err;
        while (!err.contains("GR:2") && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            err += p.readAllStandardError();
        }
        QCOMPARE(p.state(), QProcess::Running);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(300000));
        err += p.readAllStandardError();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(QString::fromUtf8(err).contains(QStringLiteral("Lançamento interrompido pelo usuário!")) &&
                     QString::fromUtf8(err).contains(QStringLiteral("Nada foi alterado.")),
                 err.constData());
        QVERIFY(!err.contains("GR:3"));
        QVERIFY2(out.contains(QStringLiteral("Resultado: interrompido;")), qPrintable(out));
        QCOMPARE(m.livros(), antes);
    }

    // A process killed at any point of the run (SIGKILL: nothing of it runs
    // after) leaves the journal as it was, and the next run takes the
    // period at once.
    void mortoNoMeio_data()
    {
        QTest::addColumn<QString>("ponto");
        for (const char* p : {"bloqueado", "excluido", "gravando", "antes-commit"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void mortoNoMeio()
    {
        QFETCH(QString, ponto);
        Municipio m;
        {
            // a closed year: the run's first change is the closing's removal
            auto ano = testing::connect(m.inst.yearFile(), data::yearCredential());
            testing::exec(*ano, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, CREDI) VALUES (0, 35, '2008-12-31', '11111010000', 10);"
                                               "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        }
        const QStringList args = m.args(kAno + QStringList{QStringLiteral("--refazer-encerramento")});
        const QString antes = m.livros();
        QProcessEnvironment env = ambiente();
        env.insert(QStringLiteral("DIARIO_TESTE_PARADA"), ponto);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DIARIO_CLI), args);
        QVERIFY(p.waitForFinished(300000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(m.livros(), antes);

        const testing::Execucao depois = testing::executa(QStringLiteral(DIARIO_CLI), args);
        QVERIFY2(depois.codigo == 0, qPrintable(depois.saida + depois.erros));
        QCOMPARE(m.numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")), 24.0);
        QCOMPARE(m.numero(QStringLiteral("SELECT COUNT(*) FROM FINAL")), 0.0);
        // the killed run is marked once its scope is taken again
        QCOMPARE(m.numero(QStringLiteral("SELECT COUNT(*) FROM EXECUCOES WHERE RESULTADO = 'sem término'")), 1.0);
    }
};

QTEST_GUILESS_MAIN(TstCliRotina)
#include "tst_cli_rotina.moc"