// diario-demo DIR [--ano 2008] [--tamanho N] [--sem-pendencias]
// Creates a demo installation (local mode) in DIR.
#include "Demo.h"

#include "platform/db/Connection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Cria uma instalação de demonstração do Diário / Razão."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("diretório da instalação"));
    p.addOption({QStringLiteral("ano"), QStringLiteral("exercício"), QStringLiteral("ano"), QStringLiteral("2008")});
    p.addOption({QStringLiteral("tamanho"), QStringLiteral("escala do movimento do ano"), QStringLiteral("n"), QStringLiteral("1")});
    p.addOption({QStringLiteral("sem-pendencias"), QStringLiteral("sem os achados deixados para a conferência inicial")});
    // process() handles --help and unknown options itself, before any check below runs.
    p.process(app);
    QTextStream err(stderr);
    // Exactly one DIR is accepted; none or several print the help text and exit with code 2, the
    // same code as a bad year or size.
    if (p.positionalArguments().size() != 1) {
        err << p.helpText();
        return 2;
    }
    demo::Options opt;
    opt.dir = p.positionalArguments().first();
    // toInt() yields 0 for text that is not a number, so "--ano x" or "--tamanho x" ends up
    // refused by the range check below.
    opt.ano = p.value(QStringLiteral("ano")).toInt();
    opt.tamanho = p.value(QStringLiteral("tamanho")).toInt();
    opt.pendencias = !p.isSet(QStringLiteral("sem-pendencias"));
    if (opt.ano < 1900 || opt.ano > 2999 || opt.tamanho < 1) {
        err << "ano ou tamanho inválido\n";
        return 2;
    }
    try {
        // Each progress text is flushed at once so it shows while the installation is being built;
        // any failure ends with exit code 1.
        demo::createInstallation(opt, [&](const QString& s) { err << s << "\n"; err.flush(); });
    } catch (const db::DbError& e) {
        err << "Erro: " << e.text() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "Erro: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
