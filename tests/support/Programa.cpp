/*
 * Runs the module's programs without a screen. ambienteSemTela strips the display and installation
 * variables, and executa runs one program with that environment. ParadaEm sets DIARIO_TESTE_PARADA
 * in this process, so programs started in the meantime inherit it.
 */
#include "Programa.h"

#include <QProcess>

namespace testing {

QProcessEnvironment ambienteSemTela()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DIARIO_DIR"})
        env.remove(QString::fromLatin1(v));
    return env;
}

Execucao executa(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(ambienteSemTela());
    p.start(programa, args);
    p.waitForFinished(300000);
    // A crash gives -1 instead of an exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

ParadaEm::ParadaEm(const QString& ponto)
{
    if (!ponto.isEmpty())
        qputenv("DIARIO_TESTE_PARADA", ponto.toUtf8());
}

ParadaEm::~ParadaEm() { qunsetenv("DIARIO_TESTE_PARADA"); }

} // namespace testing
