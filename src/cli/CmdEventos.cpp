// diario-cli eventos ...: the events table.
#include "Cli.h"

#include "data/Udados.h"
#include "opening/ConfereEventos.h"
#include "opening/RelEventos.h"
#include "platform/text/Formats.h"

namespace {

// Saida::de runs before fim so the output options are consumed. dados is declared here so it lasts
// until cli::imprime returns. No dot-matrix layout is passed, so --matricial becomes a usage
// error.
int imprime(cli::Contexto& ctx, cli::Argumentos& a)
{
    const cli::Saida saida = cli::Saida::de(a);
    a.fim();
    data::Tdm& dm = ctx.dm();
    db::ClientDataSet dados(QStringLiteral("ppEventos"));
    report::Report r = releventos::relatorio(dm.Conexao_TABELA_EVENTOS, dm.Conexao, dados);
    return cli::imprime(ctx, saida, r);
}

// Unlike the optional dates of confere in the books check, both dates are required here, and an
// unparsable one is a usage error that names the option.
QDate leData(cli::Argumentos& a, const QString& opcao)
{
    const QString texto = a.valor(opcao);
    QDate d;
    if (texto.isEmpty())
        throw cli::ErroDeUso(QStringLiteral("Informe o período: --de DD/MM/AAAA --ate DD/MM/AAAA."));
    if (!text::strToDate(texto, d))
        throw cli::ErroDeUso(QStringLiteral("Data inválida em %1: %2").arg(opcao, texto));
    return d;
}

int confere(cli::Contexto& ctx, cli::Argumentos& a)
{
    evento::Escopo escopo;
    escopo.de = leData(a, QStringLiteral("--de"));
    escopo.ate = leData(a, QStringLiteral("--ate"));
    const QString evento = a.valor(QStringLiteral("--evento")).trimmed();
    a.fim();
    // Equal dates are accepted; only an end date before the start date is rejected.
    if (escopo.ate < escopo.de)
        throw cli::ErroDeUso(QStringLiteral("A data final é anterior à inicial."));
    data::Tdm& dm = ctx.dm();
    // The callback returns ctx.progresso, so Ctrl-C stops the run between groups and the count of
    // groups done is shown on a terminal.
    const confere::Resultado r = confere::confere(dm.Conexao_TABELA_EVENTOS, dm.Conexao, escopo, evento,
                                                  [&ctx](int feitos, int, const QString&) { return ctx.progresso(QStringLiteral("Grupos"), feitos); });
    // No events found is a failure, and the message depends on whether a single event was asked
    // for.
    if (r.eventos.empty()) {
        ctx.mensagem(evento.isEmpty() ? QStringLiteral("Nenhum evento de rotina encontrado.")
                                      : QStringLiteral("Evento de rotina não encontrado: %1").arg(evento));
        return cli::kFalha;
    }
    for (const QString& l : r.linhas())
        ctx.saida(l);
    // An interrupted run still prints the lines gathered so far, then exits with 2.
    if (r.interrompido)
        return cli::kFalha;
    // Any nonzero code from the result becomes 1, meaning an event did not balance or an account
    // did not resolve.
    return r.codigoSaida() == 0 ? cli::kOk : cli::kAchados;
}

const cli::Registro registroImprime{{QStringLiteral("eventos"), QStringLiteral("imprime"),
                                     QStringLiteral("(--pdf ARQ | --xlsx ARQ | --html DIR | --txt ARQ)"),
                                     QStringLiteral("imprime a tabela de eventos com seus grupos"), imprime}};

const cli::Registro registroConfere{
    {QStringLiteral("eventos"), QStringLiteral("confere"), QStringLiteral("--de DD/MM/AAAA --ate DD/MM/AAAA [--evento NNN]"),
     QStringLiteral("executa os grupos dos eventos de rotina no período, só para leitura, e mostra por evento\n"
                    "      débitos, créditos, diferença, linhas e contas que não se resolvem no plano;\n"
                    "      código 1 quando um evento não fecha ou uma conta não se resolve"),
     confere}};

} // namespace
