// diario-cli final ... and diario-cli balancete ...: the year-end closing and
// the consolidated trial balance.
#include "Cli.h"

#include "data/Udados.h"
#include "platform/text/Formats.h"
#include "reports/BalanceteReport.h"
#include "reports/CabecalhoReport.h"
#include "yearend/ClosingRun.h"

#include <map>

namespace {

// An empty --escopo means consolidado. The map compares exact strings, so "Direta" or
// "CONSOLIDADO" is refused with a usage error listing the five accepted names.
int escopo(const QString& nome)
{
    static const std::map<QString, int> escopos{{QStringLiteral("consolidado"), fechamento::Consolidado}, {QStringLiteral("direta"), fechamento::Direta},
                                                 {QStringLiteral("indireta"), fechamento::Indireta}, {QStringLiteral("entidade"), fechamento::Entidade},
                                                 {QStringLiteral("grupo"), fechamento::GrupoEntidade}};
    const auto it = escopos.find(nome.isEmpty() ? QStringLiteral("consolidado") : nome);
    if (it == escopos.end())
        throw cli::ErroDeUso(QStringLiteral("Escopo inválido: %1 (consolidado, direta, indireta, entidade ou grupo).").arg(nome));
    return it->second;
}

int final(cli::Contexto& ctx, cli::Argumentos& a)
{
    fechamento::Parametros p;
    p.data = a.valor(QStringLiteral("--data"));
    p.escopo = escopo(a.valor(QStringLiteral("--escopo")));
    const QString vinculo = a.valor(QStringLiteral("--vinculo"));
    p.entidade = a.valor(QStringLiteral("--entidade"));
    a.fim();
    // "GGG" gives one part, an empty vinCodigo and porVinculo false (by entity). "GGG/CCC" gives
    // two parts and porVinculo true (by vínculo). "A/B/C", "/CCC" or any part longer than 3
    // characters is refused. A vínculo is accepted only with --escopo indireta.
    if (!vinculo.isEmpty()) {
        const QStringList v = vinculo.split(QLatin1Char('/'));
        if (p.escopo != fechamento::Indireta)
            throw cli::ErroDeUso(QStringLiteral("--vinculo vale só com --escopo indireta."));
        if (v.size() > 2 || v[0].isEmpty() || v[0].size() > 3 || v.value(1).size() > 3)
            throw cli::ErroDeUso(QStringLiteral("Vínculo inválido: %1 (GGG ou GGG/CCC).").arg(vinculo));
        p.vinGrupo = v[0];
        p.vinCodigo = v.value(1);
        p.porVinculo = v.size() == 2; // GGG alone: by entity of the indirect administration
    }
    // --entidade is refused unless the scope is entidade or grupo.
    if (!p.entidade.isEmpty() && p.escopo != fechamento::Entidade && p.escopo != fechamento::GrupoEntidade)
        throw cli::ErroDeUso(QStringLiteral("--entidade vale só com --escopo entidade ou grupo."));
    // There are two gates in order. confere checks the parameters alone, then confereNaBase checks
    // them against the database. Either one refusing prints its messages and returns kFalha before
    // the job runs.
    const fechamento::Conferencia c = fechamento::confere(p);
    if (!c.aceita()) {
        ctx.mensagens(c.mensagens);
        return cli::kFalha;
    }
    data::Tdm& dm = ctx.dm();
    // no look-up ran: what the window's look-ups would have refused is refused here
    const fechamento::Conferencia naBase = fechamento::confereNaBase(dm.Conexao, p);
    if (!naBase.aceita()) {
        ctx.mensagens(naBase.mensagens);
        return cli::kFalha;
    }
    const QString codigo = fechamento::codigoVinculo(dm.Conexao, p.vinGrupo, p.vinCodigo, QString());
    // The closing job runs with the resolved vínculo code, and its progress goes to the command's
    // progress output.
    const trabalho::Resultado r = fechamento::executa(dm.Conexao, p, codigo, cli::progressoTrabalho(ctx));
    // The closing range is printed only when the run changed something. The exit code comes from
    // resultadoTrabalho in every case.
    if (r.alterou())
        ctx.saida(fechamento::faixa(dm.Conexao));
    return cli::resultadoTrabalho(ctx, r);
}

int balancete(cli::Contexto& ctx, cli::Argumentos& a)
{
    // --de and --ate are kept as text. balancete::confere validates them, and then they are
    // converted to dates.
    const QString de = a.valor(QStringLiteral("--de"));
    const QString ate = a.valor(QStringLiteral("--ate"));
    const cli::Saida saida = cli::Saida::de(a);
    a.fim();
    const balancete::Conferencia c = balancete::confere(de, ate);
    if (!c.aceita()) {
        ctx.mensagens(c.mensagens);
        return cli::kFalha;
    }
    QDate i, f;
    // The strToDate results are not checked. This relies on confere having already accepted both
    // texts.
    text::strToDate(de, i);
    text::strToDate(ate, f);
    data::Tdm& dm = ctx.dm();
    // The report gets the parsed dates, a period label built from the original texts, and the
    // header read through the same connection.
    report::Report r = balancete::relatorio(balancete::carrega(dm.Conexao, i, f, balancete::periodo(de, ate)), cabecalho::le(dm.Conexao));
    return cli::imprime(ctx, saida, r);
}

const cli::Registro registroFinal{{QStringLiteral("final"), QString(),
                                   QStringLiteral("--data DD/MM/AAAA [--escopo consolidado|direta|indireta|entidade|grupo] [--vinculo GGG[/CCC]] [--entidade N]"),
                                   QStringLiteral("finaliza o diário até a data (encerramento do exercício e totais das contas bancárias); "
                                                  "indireta com --vinculo GGG (por entidade) ou GGG/CCC (por vínculo)"),
                                   final}};
const cli::Registro registroBalancete{{QStringLiteral("balancete"), QString(), QStringLiteral("--de DD/MM/AAAA --ate DD/MM/AAAA ") + cli::Saida::uso(),
                                       QStringLiteral("balancete consolidado sintético do período"), balancete}};

} // namespace
