// diario-cli verifica: the budget-data verification (ERROTCE.TXT).
#include "Cli.h"

#include "common/Trabalho.h"
#include "common/VerificacaoInicial.h"
#include "data/Udados.h"

namespace {

const QString kPergunta = QStringLiteral("Foram encontrados lançamentos de abertura do diário com valores negativos que precisam ser corrigidos! "
                                         "Deseja que o sistema tente corrigir automáticamente?");

int executa(cli::Contexto& ctx, cli::Argumentos& a)
{
    const bool corrige = a.flag(QStringLiteral("--corrigir-abertura"));
    verificacaoinicial::Pedido p;
    p.refazerEncerramento = a.flag(QStringLiteral("--refazer-encerramento"));
    a.fim();
    p.arquivo = verificacaoinicial::arquivoErros();
    // the window's question, printed with the answer the option gives
    p.corrigeAbertura = [&] {
        ctx.mensagem(mensagens::aviso(mensagens::kAtencao, kPergunta + QLatin1Char(' ') + (corrige ? QStringLiteral("Sim") : QStringLiteral("Não"))));
        return corrige;
    };
    trabalho::Progresso progresso = cli::progressoTrabalho(ctx);
    // a closed year: the window's question, answered No without --refazer-encerramento
    progresso.pergunta = [&ctx](const QString& titulo, const QString& texto) {
        ctx.mensagem(mensagens::aviso(titulo, texto + QStringLiteral(" Não (use --refazer-encerramento para confirmar)")));
        return false;
    };
    const verificacaoinicial::Resultado r = verificacaoinicial::verifica(ctx.dm().Conexao, p, progresso);
    // the file and its lines only when it was written: a file that could not be is a failure, not findings
    if (r.gravado) {
        ctx.saida(p.arquivo);
        for (const QString& l : r.linhas)
            ctx.saida(l);
    }
    return cli::resultadoTrabalho(ctx, r.trabalho);
}

const cli::Registro registro{{QStringLiteral("verifica"), QString(), QStringLiteral("[--corrigir-abertura] [--refazer-encerramento]"),
                              QStringLiteral("verificação dos dados do orçamento e das contas (ERROTCE.TXT): o caminho do arquivo e as suas "
                                             "linhas vão para a saída padrão; 1 quando há inconsistências, 2 quando a verificação falhou ou o arquivo não pôde ser gravado"),
                              executa}};

} // namespace
