// diario-cli rotina: the routine generation of a period, the same run and
// messages as the routine entry window.
#include "Cli.h"

#include "journal/RoutineRun.h"

#include <QElapsedTimer>

namespace {

// An entity code the INTEGER column takes.
bool codigoNumerico(const QString& t)
{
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
        pedido.vinGrupo = vinculo.section(QLatin1Char('/'), 0, 0).trimmed();
        pedido.vinCodigo = vinculo.section(QLatin1Char('/'), 1).trimmed();
    }
    const QString entidade = a.valor(QStringLiteral("--entidade"));
    if (!entidade.isEmpty() && !codigoNumerico(entidade.trimmed()))
        throw cli::ErroDeUso(QStringLiteral("--entidade: informe o código numérico da entidade (recebido \"%1\").").arg(entidade));
    if (!entidade.isEmpty()) {
        pedido.todasEntidades = false;
        pedido.entidade = entidade.trimmed();
    }
    pedido.refazerEncerramento = a.flag(QStringLiteral("--refazer-encerramento"));
    a.fim();

    data::Tdm& dm = ctx.dm();
    QString ultima; // the run says its errors before throwing them
    int maximo = 0, feitos = 0;
    rotina::Posicao atual;
    QElapsedTimer relogio;
    auto mostra = [&] {
        relogio.start();
        // groups done; the total is known only for a run of every event
        const QString grupos = maximo > 1 ? QStringLiteral("%1/%2").arg(feitos).arg(maximo) : QString::number(feitos);
        ctx.progresso(QStringLiteral("[%1] EV:%2 - GR:%3 - REGISTRO").arg(grupos, atual.evento, atual.grupo), int(atual.linha));
    };
    rotina::Acompanhamento ac;
    ac.maximo = [&](int m) { maximo = m; };
    ac.progresso = [&](int f) {
        feitos = f;
        mostra();
    };
    ac.grupo = [&](const QString& g) {
        ctx.mensagem(g);
        mostra();
    };
    ac.posicao = [&](const rotina::Posicao& pos) {
        atual = pos;
        // a terminal is slow: a row now and then
        if (pos.linha != 0 && relogio.elapsed() >= 100)
            mostra();
    };
    ac.parar = [] { return cli::Contexto::pararPedido(); };
    ac.mensagem = [&](const mensagens::Mensagem& m) {
        ultima = m.texto;
        ctx.mensagem(m);
    };
    // the window's question, printed with the answer the options give
    ac.confirmaEncerramento = [&](const QString& pergunta) {
        ctx.mensagem(mensagens::aviso(QStringLiteral("Continua?"), pergunta + QStringLiteral(" Não (use --refazer-encerramento)")));
        return false;
    };
    ac.recusaRepetida = [&](const mensagens::Mensagem& m) { ctx.mensagem(m); }; // stderr keeps every refused line

    rotina::Resultado r;
    try {
        r = rotina::executa(dm, pedido, ac);
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        if (!ultima.contains(texto))
            ctx.mensagem(texto);
        return cli::kFalha;
    }
    if (r.fim == rotina::Fim::Recusada)
        return cli::kFalha;
    ctx.saida(QStringLiteral("grupos: %1\nlinhas: %2\nsem conta: %3\nrecusadas: %4\ngrupos ignorados: %5\ngrupos recusados: %6")
                  .arg(r.grupos).arg(r.linhas).arg(r.semConta).arg(r.recusadas).arg(r.gruposIgnorados).arg(r.gruposRecusados));
    if (r.fim == rotina::Fim::Interrompida)
        return cli::kFalha;
    return r.semConta || r.recusadas || r.gruposIgnorados || r.gruposRecusados ? cli::kAchados : cli::kOk;
}

const cli::Registro registro{{QStringLiteral("rotina"), QString(),
                              QStringLiteral("--de DD/MM/AAAA --ate DD/MM/AAAA [--evento NNN] [--vinculo GGG[/CCC]] [--entidade N] [--refazer-encerramento]"),
                              QStringLiteral("gera os lançamentos de rotina do período pela tabela de eventos (todos ou um\n"
                                             "      evento; prefixos do vínculo; entidade pelo código inteiro); Ctrl-C para depois\n"
                                             "      do registro atual e grava as linhas do grupo em curso; --refazer-encerramento\n"
                                             "      autoriza remover o encerramento que estiver no período"),
                              rotina}};

} // namespace
