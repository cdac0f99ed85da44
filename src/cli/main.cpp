// diario-cli [--dir DIR] COMANDO [opções]: the module's batch front end, on
// the same services as the screens, without a display.
#include "Cli.h"

#include "data/Configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>

namespace {

// "plano imprime", or "final" for a command without an action.
QString nome(const cli::Comando& c) { return c.acao.isEmpty() ? c.grupo : c.grupo + QLatin1Char(' ') + c.acao; }

// Matches group and action exactly; an empty action matches only a command registered without one.
const cli::Comando* acha(const QString& grupo, const QString& acao)
{
    for (const cli::Comando& c : cli::comandos())
        if (c.grupo == grupo && c.acao == acao)
            return &c;
    return nullptr;
}

// Assembles the help from the general options, then one entry per registered command with its
// options and summary, then the report outputs and exit codes shared by all.
QString ajuda()
{
    QString t = QStringLiteral(
        "Uso: diario-cli [--dir DIR] COMANDO [opções]\n"
        "\n"
        "Executa trabalhos do Diário / Razão sem janelas.\n"
        "\n"
        "Opções gerais:\n"
        "  --dir DIR   diretório da instalação (onde está o Kvir.ini); sem ela, a\n"
        "              variável DIARIO_DIR ou o diretório do programa\n"
        "  --help      mostra esta ajuda\n"
        "\n"
        "Comandos:\n");
    for (const cli::Comando& c : cli::comandos())
        t += QStringLiteral("  %1 %2\n      %3\n").arg(nome(c), c.opcoes, c.resumo);
    t += QStringLiteral(
        "\n"
        "Saídas dos relatórios:\n"
        "  --pdf ARQ        PDF\n"
        "  --xlsx ARQ       planilha (uma linha por linha impressa, números como números)\n"
        "  --html DIR       uma página HTML por página, em DIR\n"
        "  --txt ARQ        texto\n"
        "  --matricial ARQ  páginas da impressora matricial em texto; com --escp, em ESC/P\n"
        "\n"
        "Mensagens saem na saída de erros; resultados, na saída padrão.\n"
        "Ctrl-C pede a interrupção do trabalho.\n"
        "Código de saída: 0 concluído, 1 concluído com problemas encontrados, 2 falha.\n");
    return t;
}

void erro(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// The offscreen platform's note about XDG_RUNTIME_DIR means nothing here.
void filtraAvisos(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only this start-up note is dropped; every other Qt message is formatted and written to
    // stderr.
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    std::fputs((qFormatLogMessage(type, context, text) + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// Asks the running command to stop, then restores the default action so that a second Ctrl-C ends
// the process without waiting for the command to notice.
extern "C" void aoInterromper(int)
{
    cli::pedeParada();
    std::signal(SIGINT, SIG_DFL); // a second Ctrl-C ends at once
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and painting need a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before QGuiApplication exists so messages from platform start-up already pass
    // through the filter.
    qInstallMessageHandler(filtraAvisos);
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    QString dir;
    // Only leading options are global; the first word without "--" is the command group, and
    // everything after the command belongs to it.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--help")) {
            std::fputs(ajuda().toUtf8().constData(), stdout);
            return cli::kOk;
        }
        // A bare --dir at the end of the line has no value and falls through to the
        // unrecognized-option error.
        if (opt == QLatin1String("--dir") && !args.isEmpty()) {
            dir = args.takeFirst();
        } else if (opt.startsWith(QLatin1String("--dir="))) {
            // mid(6) drops the six characters of "--dir=".
            dir = opt.mid(6);
        } else {
            erro(QStringLiteral("Opção não reconhecida: %1\nUse diario-cli --help.").arg(opt));
            return cli::kFalha;
        }
    }
    if (!dir.isEmpty()) {
        if (!QFileInfo(dir).isDir()) {
            erro(QStringLiteral("Diretório não encontrado: %1").arg(dir));
            return cli::kFalha;
        }
        // the data module reads its settings where the program does
        qputenv("DIARIO_DIR", QDir(dir).absolutePath().toUtf8());
    }
    if (args.isEmpty()) {
        erro(QStringLiteral("Informe um comando.\n\n") + ajuda());
        return cli::kFalha;
    }
    const QString grupo = args.takeFirst();
    // a command without an action ("final --data ...") takes its options right away
    const cli::Comando* comando = acha(grupo, QString());
    // For "plano imprime --pdf x" no "plano" without action exists, so "imprime" is taken as the
    // action; for "final --data ..." the group alone matches and "--data" stays in args.
    const QString acao = comando || args.isEmpty() ? QString() : args.takeFirst();
    if (!comando)
        comando = acha(grupo, acao);
    if (!comando) {
        // When the line ended after the group, acao is empty and the message shows only the group.
        erro(QStringLiteral("Comando desconhecido: %1 %2\nUse diario-cli --help.").arg(grupo, acao));
        return cli::kFalha;
    }

    // Installed only once the command is known, so help and usage errors exit without it.
    std::signal(SIGINT, aoInterromper);
    // Built before the try so that both catch blocks can report through its mensagem.
    cli::Contexto ctx(data::configDir());
    try {
        cli::Argumentos a(args);
        return comando->executa(ctx, a);
    } catch (const cli::ErroDeUso& e) {
        // A usage error adds the command's own option line; any other exception prints its text;
        // both fall through to kFalha.
        ctx.mensagem(e.text() + QStringLiteral("\nUso: diario-cli %1 %2").arg(nome(*comando), comando->opcoes));
    } catch (const std::exception& e) {
        ctx.mensagem(QString::fromUtf8(e.what()));
    }
    return cli::kFalha;
}
