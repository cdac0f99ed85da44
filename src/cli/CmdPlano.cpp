// diario-cli plano ...: the chart of accounts.
#include "Cli.h"

#include "catalogs/ImprimePlanoReport.h"
#include "data/Udados.h"

namespace {

int imprime(cli::Contexto& ctx, cli::Argumentos& a)
{
    const QString classe = a.valor(QStringLiteral("--classe"));
    // --classe is checked before the other options are read. A class for which
    // imprimeplano::nomeClasse gives no name is a usage error.
    if (!classe.isEmpty() && imprimeplano::nomeClasse(classe, false).isEmpty())
        throw cli::ErroDeUso(QStringLiteral("Classe inválida: %1 (use de 1 a 6).").arg(classe));
    const bool valores = a.flag(QStringLiteral("--valores"));
    const cli::Saida saida = cli::Saida::de(a);
    a.fim();
    data::Tdm& dm = ctx.dm();
    const db::Transaction leitura(dm.Conexao, db::Modo::Leitura); // the accounts and the header agree
    db::ClientDataSet contas(QStringLiteral("QUERY1"));
    // An empty --classe passes an empty prefix, which the description says prints every class.
    imprimeplano::abre(contas, dm, imprimeplano::prefixo(classe));
    report::Report r = imprimeplano::relatorio(dm, contas, valores);
    // Besides the report, imprime receives a callback that writes the dot-matrix form from the
    // same dataset and --valores flag.
    return cli::imprime(ctx, saida, r, [&](dotmatrix::Document& doc) { imprimeplano::matricial(doc, dm, contas, valores); });
}

const cli::Registro registro{{QStringLiteral("plano"), QStringLiteral("imprime"),
                              QStringLiteral("[--classe N] [--valores] ") + cli::Saida::uso(),
                              QStringLiteral("imprime o plano de contas (uma classe de 1 a 6, ou todas)"), imprime}};

} // namespace
