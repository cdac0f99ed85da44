// A termination signal from outside (a desktop logging out, Ctrl-C in the
// terminal that started it) ends the real program as "Sair" does: windows
// closed, connections detached, exit code 0, and in good time.
#include "demo/Demo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TstSinais : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    demo::Paths m_paths;

    // True once the process holds the year's database open.
    static bool conectado(qint64 pid, const QString& banco)
    {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFile::symLinkTarget(fds.filePath(fd)) == banco)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        demo::Options opt;
        opt.dir = m_dir.filePath(QStringLiteral("demo"));
        m_paths = demo::createInstallation(opt);
    }

    void terminationEndsTheProgram_data()
    {
        QTest::addColumn<int>("sinal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationEndsTheProgram()
    {
        QFETCH(int, sinal);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DIARIO_DIR"), m_dir.filePath(QStringLiteral("demo")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DIARIO_APP), {});
        QVERIFY(p.waitForStarted());
        const QString banco = QFileInfo(m_paths.yearDb).canonicalFilePath();
        QElapsedTimer t;
        t.start();
        while (!conectado(p.processId(), banco) && t.elapsed() < 60000 && p.state() == QProcess::Running)
            QTest::qWait(100);
        QVERIFY2(p.state() == QProcess::Running, p.readAllStandardError().constData());
        QVERIFY(conectado(p.processId(), banco));
        QTest::qWait(500); // the window shown
        ::kill(pid_t(p.processId()), sinal);
        const bool terminou = p.waitForFinished(60000);
        if (!terminou)
            p.kill();
        QVERIFY2(terminou, "o programa não terminou depois do sinal");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TstSinais)
#include "tst_app_sinais.moc"
