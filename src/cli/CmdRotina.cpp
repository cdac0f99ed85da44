// diario-cli rotina: the routine generation of a period, the same run and
// messages as the routine entry window.
#include "Cli.h"

#include "common/Trabalho.h"
#include "journal/RoutineRun.h"

#include <QElapsedTimer>

namespace {

// An entity code the INTEGER column takes.
bool codigoNumerico(const QString& t)
{
    // Accepts 1 to 9 ASCII digits. Nine digits stay at or below 999999999, within a 32-bit
    // INTEGER. The unicode check refuses non-ASCII characters that isDigit would accept.
    if (t.isEmpty() || t.size() > 9)
        return false;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

int rotina(cli::Contexto& ctx, cli::Argumentos& a)
{
    rotina::Pedido pedido;
    pedido.de = a.valor(QStringLiteral("--de"));
    pedido.ate = a.valor(QStringLiteral("--ate"));
    // Only presence is checked here, not the date format.
    if (pedido.de.isEmpty() || pedido.ate.isEmpty())
        throw cli::ErroDeUso(QStringLiteral("Informe o período com --de e --ate."));
    const QString evento = a.valor(QStringLiteral("--evento"));
    if (!evento.isEmpty()) {
        pedido.todosEventos = false;
        pedido.evento = evento.trimmed();
    }
    const QString vinculo = a.valor(QStringLiteral("--vinculo"));
    if (!vinculo.isEmpty()) {
        pedido.todosVinculos = false;
        // "GGG" gives an empty vinCodigo. "GGG/CCC/X" gives vinCodigo "CCC/X", because section(…,
        // 1) keeps everything after the first slash.
        pedido.vinGrupo = vinculo.section(QLatin1Char('/'), 0, 0).trimmed();
        pedido.vinCodigo = vinculo.section(QLatin1Char('/'), 1).trimmed();
    }
    const QString entidade = a.valor(QStringLiteral("--entidade"));
    // The code is trimmed before the check, so "12 " passes and "1a" is refused.
    if (!entidade.isEmpty() && !codigoNumerico(entidade.trimmed()))
        throw cli::ErroDeUso(QStringLiteral("--entidade: informe o código numérico da entidade (recebido \"%1\").").arg(entidade));
    if (!entidade.isEmpty()) {
        pedido.todasEntidades = false;
        pedido.entidade = entidade.trimmed();
    }
    pedido.refazerEncerramento = a.flag(QStringLiteral("--refazer-encerramento"));
    a.fim();

    data::Tdm& dm = ctx.dm();
    // These values are shared by the callbacks below and redrawn together by mostra.
    int maximo = 0, feitos = 0;
    rotina::Posicao atual;
    QElapsedTimer relogio;
    auto mostra = [&] {
        // Each redraw restarts the clock, so the throttle in posicao counts from the last redraw.
        relogio.start();
        // groups done; the total is known only for a run of every event
        const QString grupos = maximo > 1 ? QStringLiteral("%1/%2").arg(feitos).arg(maximo) : QString::number(feitos);
        ctx.progresso(QStringLiteral("[%1] EV:%2 - GR:%3 - REGISTRO").arg(grupos, atual.evento, atual.grupo), int(atual.linha));
    };
    trabalho::Progresso p = cli::progressoTrabalho(ctx);
    // The job's default progress is kept, with maximo, feitos and etapa replaced so that each one
    // feeds the shared state.
    p.maximo = [&](int m) { maximo = m; };
    p.feitos = [&](int f) {
        feitos = f;
        mostra();
    };
    p.etapa = [&](const QString& g) {
        ctx.mensagem(g);
        mostra();
    };
    rotina::Acompanhamento ac;
    ac.posicao = [&](const rotina::Posicao& pos) {
        // Every position is stored, but a redraw happens only for a nonzero line and at least 100
        // ms after the last redraw.
        atual = pos;
        // a terminal is slow: a row now and then
        if (pos.linha != 0 && relogio.elapsed() >= 100)
            mostra();
    };

    const rotina::Resultado r = rotina::executa(dm, pedido, p, ac);
    // The summary is printed only when the run started and changed something.
    if (r.iniciada && r.alterou())
        ctx.saida(QStringLiteral("grupos: %1; sem conta: %2; eventos não lançados: %3").arg(r.grupos).arg(r.semConta).arg(r.eventosIgnorados));
    return cli::resultadoTrabalho(ctx, r);
}

const cli::Registro registro{{QStringLiteral("rotina"), QString(),
                              QStringLiteral("--de DD/MM/AAAA --ate DD/MM/AAAA [--evento NNN] [--vinculo GGG[/CCC]] [--entidade N] [--refazer-encerramento]"),
                              QStringLiteral("gera os lançamentos de rotina do período pela tabela de eventos (todos ou um\n"
                                             "      evento; prefixos do vínculo; entidade pelo código inteiro), tudo ou nada: um\n"
                                             "      registro ou linha recusada, Ctrl-C ou uma falha desfazem o lançamento inteiro;\n"
                                             "      --refazer-encerramento autoriza remover o encerramento posterior ao início"),
                              rotina}};

} // namespace
