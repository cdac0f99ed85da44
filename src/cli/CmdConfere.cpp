// diario-cli confere: the books check over the journal the module keeps;
// the findings on stdout, one status line per check on stderr.
#include "Cli.h"

#include "data/Udados.h"
#include "reports/SelecaoRelatorio.h"
#include "reports/ConferenciaLivros.h"

namespace {

// Turns selecao's conversion error into a usage error so the command exits with its usage text. An
// absent option hands an empty string to selecao::data.
QDate dataDe(cli::Argumentos& a, const QString& opcao)
{
    try {
        return selecao::data(a.valor(opcao));
    } catch (const selecao::ErroConversao& e) {
        throw cli::ErroDeUso(e.texto());
    }
}

int confere(cli::Contexto& ctx, cli::Argumentos& a)
{
    conferencialivros::Periodo p;
    p.de = dataDe(a, QStringLiteral("--de"));
    p.ate = dataDe(a, QStringLiteral("--ate"));
    a.fim();
    // The dates are compared only when both are valid, so a period open at either end is accepted.
    if (p.de.isValid() && p.ate.isValid() && p.de > p.ate)
        throw cli::ErroDeUso(QStringLiteral("A data inicial é posterior à data final!"));
    const conferencialivros::Resultado r = conferencialivros::confere(ctx.dm().Conexao, p);
    // Writes one status line per check: FALHA with the text when falhas has an entry at i
    // (value(i) is empty past its end), OK when nothing was found, otherwise the count of lines
    // found.
    for (int i = 0; i < r.execucao.achados.size(); ++i) {
        const QString falha = r.execucao.falhas.value(i);
        ctx.mensagem(QStringLiteral("[%1] %2").arg(r.tabela[i].cabecalho.value(0),
                                                   !falha.isEmpty()                      ? QStringLiteral("FALHA: ") + falha
                                                   : r.execucao.achados[i].isEmpty() ? QStringLiteral("OK")
                                                                                         : QStringLiteral("%1 linha(s)").arg(r.execucao.achados[i].size())));
    }
    for (const QString& l : r.texto())
        ctx.saida(l);
    // The exit code follows a priority: an overall failure or any failed check gives 2, findings
    // give 1, and otherwise 0.
    if (!r.execucao.falha.isEmpty()) {
        ctx.mensagem(QStringLiteral("[Erro] ") + r.execucao.falha);
        return cli::kFalha;
    }
    for (const QString& f : r.execucao.falhas)
        if (!f.isEmpty())
            return cli::kFalha;
    return r.encontrou() ? cli::kAchados : cli::kOk;
}

const cli::Registro confereRegistro{{QStringLiteral("confere"), QString(), QStringLiteral("[--de DD/MM/AAAA] [--ate DD/MM/AAAA]"),
                                     QStringLiteral("confere os livros (CONDIA_TCE): lançamentos que fecham, contas, datas, totais do plano, "
                                                    "finalização e totais por dia do Diário; 1 quando algo foi encontrado"),
                                     confere}};

} // namespace
