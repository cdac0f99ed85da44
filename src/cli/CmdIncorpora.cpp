// diario-cli incorpora aquisicoes|baixas [--refazer-encerramento]: the asset
// incorporation of the year, the same job as the incorporation window (the
// command is the confirmation).
#include "Cli.h"

#include "data/Udados.h"
#include "common/Trabalho.h"
#include "journal/Incorporacao.h"

namespace {

// This function serves both subcommands. Only the mode differs.
int incorpora(cli::Contexto& ctx, cli::Argumentos& a, incorporacao::Modo modo)
{
    incorporacao::Pedido pedido;
    pedido.modo = modo;
    pedido.preparaModo = true; // as choosing the mode on the window does, inside the run
    // --refazer-encerramento is passed to the job as given.
    pedido.refazerEncerramento = a.flag(QStringLiteral("--refazer-encerramento"));
    a.fim();
    data::Tdm& dm = ctx.dm();
    const incorporacao::Resultado r = incorporacao::executa(dm, pedido, cli::progressoTrabalho(ctx));
    // Counts of assets and lines are printed only when the run changed something and handled at
    // least one asset. The exit code comes from resultadoTrabalho either way.
    if (r.alterou() && r.bens > 0)
        ctx.saida(QStringLiteral("Bens: %1\nLinhas: %2").arg(r.bens).arg(r.linhas));
    return cli::resultadoTrabalho(ctx, r);
}

int aquisicoes(cli::Contexto& ctx, cli::Argumentos& a) { return incorpora(ctx, a, incorporacao::Modo::Aquisicoes); }
int baixas(cli::Contexto& ctx, cli::Argumentos& a) { return incorpora(ctx, a, incorporacao::Modo::Baixas); }

// The descriptions list the exit codes the user sees: 1 for findings, 2 for a refusal or a closed
// year without --refazer-encerramento.
const cli::Registro registroAquisicoes{{QStringLiteral("incorpora"), QStringLiteral("aquisicoes"), QStringLiteral("[--refazer-encerramento]"),
                                        QStringLiteral("incorpora (ou reincorpora) ao diário os bens adquiridos no exercício (lançamentos 37); "
                                                       "1 quando um grupo ou uma conta ficou sem conta; 2 quando um bem sem valor ou data válidos "
                                                       "a recusou ou o diário está encerrado no exercício sem --refazer-encerramento"),
                                        aquisicoes}};
const cli::Registro registroBaixas{{QStringLiteral("incorpora"), QStringLiteral("baixas"), QStringLiteral("[--refazer-encerramento]"),
                                    QStringLiteral("incorpora (ou reincorpora) ao diário as baixas do exercício marcadas para incorporação "
                                                   "(lançamentos 38)"),
                                    baixas}};

} // namespace
