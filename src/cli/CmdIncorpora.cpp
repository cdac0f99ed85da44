// diario-cli incorpora aquisicoes|baixas: the asset incorporation of the
// year, the same run as the incorporation window (the command is the
// confirmation).
#include "Cli.h"

#include "data/Udados.h"
#include "journal/Incorporacao.h"

namespace {

int incorpora(cli::Contexto& ctx, cli::Argumentos& a, incorporacao::Modo modo)
{
    a.fim();
    data::Tdm& dm = ctx.dm();
    incorporacao::preparaModo(dm.Conexao, modo); // as choosing the mode on the window does
    const incorporacao::Resultado r = incorporacao::executa(dm, modo);
    ctx.mensagens(r.mensagens);
    if (!r.gravou)
        return r.mensagens.tem(mensagens::Tipo::Informacao) ? cli::kFalha : cli::kOk;
    ctx.saida(QStringLiteral("Bens: %1\nLinhas: %2").arg(r.bens).arg(r.linhas));
    return r.gruposSemConta.isEmpty() && r.contasForaDoPlano.isEmpty() ? cli::kOk : cli::kAchados;
}

int aquisicoes(cli::Contexto& ctx, cli::Argumentos& a) { return incorpora(ctx, a, incorporacao::Modo::Aquisicoes); }
int baixas(cli::Contexto& ctx, cli::Argumentos& a) { return incorpora(ctx, a, incorporacao::Modo::Baixas); }

const cli::Registro registroAquisicoes{{QStringLiteral("incorpora"), QStringLiteral("aquisicoes"), QString(),
                                        QStringLiteral("incorpora (ou reincorpora) ao diário os bens adquiridos no exercício (lançamentos 37); "
                                                       "1 quando um grupo ou uma conta ficou sem conta"),
                                        aquisicoes}};
const cli::Registro registroBaixas{{QStringLiteral("incorpora"), QStringLiteral("baixas"), QString(),
                                    QStringLiteral("incorpora (ou reincorpora) ao diário as baixas do exercício marcadas para incorporação "
                                                   "(lançamentos 38)"),
                                    baixas}};

} // namespace
