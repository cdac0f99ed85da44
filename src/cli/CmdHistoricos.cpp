// diario-cli historicos ...: the standard histories.
#include "Cli.h"

#include "catalogs/HistoricosReport.h"
#include "data/Udados.h"

namespace {

int imprime(cli::Contexto& ctx, cli::Argumentos& a)
{
    // Only output options are taken. The QUERY1 dataset is created here and handed with the data
    // module to relhistoricos::relatorio, and the report it returns is printed to the chosen
    // output.
    const cli::Saida saida = cli::Saida::de(a);
    a.fim();
    db::ClientDataSet historicos(QStringLiteral("QUERY1"));
    report::Report r = relhistoricos::relatorio(ctx.dm(), historicos);
    return cli::imprime(ctx, saida, r);
}

const cli::Registro registro{{QStringLiteral("historicos"), QStringLiteral("imprime"), cli::Saida::uso(),
                              QStringLiteral("imprime a lista de históricos padrões"), imprime}};

} // namespace
