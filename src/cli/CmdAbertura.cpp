// diario-cli abertura: the automatic opening of the fiscal year.
#include "Cli.h"

#include "common/Trabalho.h"
#include "data/Udados.h"
#include "opening/OpeningChecks.h"
#include "opening/OpeningRun.h"

#include <QFile>

namespace {

QString nome(abertura::Passo p)
{
    switch (p) {
    case abertura::Passo::Saldos: return QStringLiteral("Lançando Balanço Patrimonial do Exercício Anterior");
    case abertura::Passo::Eventos: return QStringLiteral("Lançamentos Iniciais");
    case abertura::Passo::Plano: return QStringLiteral("Atualizar Plano de Contas");
    case abertura::Passo::Conferencia: return QStringLiteral("Conferencias de Contas");
    }
    return QString();
}

int executa(cli::Contexto& ctx, cli::Argumentos& a)
{
    abertura::Opcoes o;
    o.saldos = a.flag(QStringLiteral("--saldos"));
    o.eventos = a.flag(QStringLiteral("--eventos"));
    o.plano = a.flag(QStringLiteral("--plano"));
    o.conferencia = a.flag(QStringLiteral("--conferencia"));
    const bool reinicializa = a.flag(QStringLiteral("--reinicializar"));
    o.refazerEncerramento = a.flag(QStringLiteral("--refazer-encerramento"));
    a.fim();
    abertura::OpeningRun run(ctx.dm());
    // none named: the steps the window starts ticked (the kinds not yet in
    // the journal, and the checks); the chart reload would undo the
    // accountant's title corrections, so it runs only when named
    if (!o.saldos && !o.eventos && !o.plano && !o.conferencia) {
        o.saldos = !run.existemLinhas(1);
        o.eventos = !run.existemLinhas(2);
        o.conferencia = true;
    }
    // The questions the window asks, printed with the answer the options give.
    if ((o.saldos || o.eventos) && run.existemLinhas(1)) {
        for (const QString& pergunta : abertura::perguntasReinicializacao()) {
            const QString resposta = reinicializa ? QStringLiteral("Sim") : QStringLiteral("Não");
            ctx.mensagem(mensagens::aviso(abertura::kTituloPergunta, pergunta + QLatin1Char(' ') + resposta));
            if (!reinicializa) {
                ctx.mensagem(QStringLiteral("Nada foi alterado (use --reinicializar para refazer os lançamentos iniciais existentes)."));
                return cli::kFalha;
            }
        }
        o.reinicializar = true;
    }
    trabalho::Progresso p = cli::progressoTrabalho(ctx);
    // a closed year: the window's question, answered No without --refazer-encerramento
    p.pergunta = [&ctx](const QString& titulo, const QString& texto) {
        ctx.mensagem(mensagens::aviso(titulo, texto + QStringLiteral(" Não (use --refazer-encerramento para confirmar)")));
        return false;
    };
    run.onPasso = [&](abertura::Passo p, bool ok) {
        ctx.mensagem(nome(p) + QStringLiteral(": ") + (ok ? QStringLiteral("OK") : QStringLiteral("Erro")));
    };
    run.onTrabalho = [&](const trabalho::Resultado& r) { cli::resultadoTrabalho(ctx, r); };
    const abertura::Resultado r = run.executa(o, p);
    const QString arquivo = conferenciaabertura::arquivoErros();
    // a file that could not be rewritten is the old one: not this run's
    if (o.conferencia && !r.trabalhos.isEmpty() && r.trabalhos.last().alterou() && QFile::exists(arquivo))
        ctx.saida(arquivo);
    if (r.concluido)
        ctx.mensagem(QStringLiteral("LANÇAMENTOS EFETUADOS!"));
    return r.codigoSaida();
}

const cli::Registro registro{{QStringLiteral("abertura"), QString(),
                              QStringLiteral("[--saldos] [--eventos] [--plano] [--conferencia] [--reinicializar] [--refazer-encerramento]"),
                              QStringLiteral("lançamentos iniciais do exercício, plano de contas e conferências (sem passo escolhido: os que a tela "
                                             "marca ao abrir; o plano só com --plano); o caminho do arquivo de erros vai para a saída padrão"),
                              executa}};

} // namespace
