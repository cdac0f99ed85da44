// diario-cli: the batch front end on the same services as the screens.
//   diario-cli [--dir PASTA] COMANDO [opções]
#include "Imprime.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

QString ajuda()
{
    return QStringLiteral("Uso: diario-cli [--dir PASTA] COMANDO [opções]\n"
                          "  --dir PASTA   pasta do Kvir.ini da instalação (senão DIARIO_DIR ou a do programa)\n"
                          "Comandos:\n") +
           cli::ajudaImprime();
}

} // namespace

int main(int argc, char** argv)
{
    // no display needed: reports are laid out and written offscreen
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("--dir")) {
        qputenv("DIARIO_DIR", args[1].toLocal8Bit());
        args = args.mid(2);
    }
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        QTextStream(stdout) << ajuda();
        return args.isEmpty() ? 2 : 0;
    }
    if (args[0] == QLatin1String("imprime"))
        return cli::imprime(args.mid(1));
    QTextStream(stderr) << "Comando desconhecido: " << args[0] << "\n\n" << ajuda();
    return 2;
}
