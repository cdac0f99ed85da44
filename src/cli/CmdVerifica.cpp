// diario-cli verifica: the budget-data verification (ERROTCE.TXT).
#include "Cli.h"

#include "common/VerificacaoInicial.h"
#include "data/Udados.h"

namespace {

const QString kPergunta = QStringLiteral("Foram encontrados lançamentos de abertura do diário com valores negativos que precisam ser corrigidos! "
                                         "Deseja que o sistema tente corrigir automáticamente?");

int executa(cli::Contexto& ctx, cli::Argumentos& a)
{
    const bool corrige = a.flag(QStringLiteral("--corrigir-abertura"));
    a.fim();
    verificacaoinicial::Pedido p;
    p.arquivo = verificacaoinicial::arquivoErros();
    // the window's question, printed with the answer the option gives
    p.corrigeAbertura = [&] {
        ctx.mensagem(mensagens::aviso(mensagens::kAtencao, kPergunta + QLatin1Char(' ') + (corrige ? QStringLiteral("Sim") : QStringLiteral("Não"))));
        return corrige;
    };
    const verificacaoinicial::Resultado r = verificacaoinicial::verifica(ctx.dm().Conexao, p);
    // a file not written has no path or lines to give: the message says why
    if (r.falhaArquivo.isEmpty()) {
        ctx.saida(p.arquivo);
        for (const QString& l : r.linhas)
            ctx.saida(l);
    }
    ctx.mensagens(r.mensagens);
    if (!r.falha.isEmpty())
        return cli::kFalha;
    return r.encontrou ? cli::kAchados : cli::kOk;
}

const cli::Registro registro{{QStringLiteral("verifica"), QString(), QStringLiteral("[--corrigir-abertura]"),
                              QStringLiteral("verificação dos dados do orçamento e das contas (ERROTCE.TXT): o caminho do arquivo e as suas "
                                             "linhas vão para a saída padrão; 1 quando há inconsistências, 2 quando a verificação "
                                             "ou a gravação do arquivo falhou (o arquivo anterior é mantido)"),
                              executa}};

} // namespace
