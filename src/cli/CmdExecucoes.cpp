// diario-cli execucoes: the record of the jobs run on the year, newest first:
// when, what, on what, by whom and from where, how it ended and what it deleted
// and wrote.
#include "Cli.h"

#include "common/Trabalho.h"
#include "data/Udados.h"
#include "platform/text/Formats.h"

namespace {

// Money columns go through the "#,##0.00" pattern, so each amount shows thousands grouping and
// exactly two decimals.
QString dinheiro(double v) { return text::formatFloat(QStringLiteral("#,##0.00"), v); }

int execucoes(cli::Contexto& ctx, cli::Argumentos& a)
{
    const QString texto = a.valor(QStringLiteral("--limite"));
    a.fim();
    bool ok = true;
    // An empty --limite gives 50. "abc" leaves ok false, "0" or "-3" fall below 1, and "200000" is
    // over the cap. Each of these is a usage error, raised before the database is touched.
    const int limite = texto.isEmpty() ? 50 : texto.toInt(&ok);
    if (!ok || limite <= 0 || limite > 100000)
        throw cli::ErroDeUso(QStringLiteral("--limite deve ser um número de 1 a 100000"));
    const QList<trabalho::Registro> lista = trabalho::registros(ctx.dm().Conexao, limite);
    // The header has 16 tab-separated columns, in the same order as the 16 fields joined for each
    // record below. Keep the two lists in step when adding a column.
    ctx.saida(QStringLiteral("EXECUÇÃO\tINÍCIO\tFIM\tTRABALHO\tESCOPO\tESTAÇÃO\tUSUÁRIO\tRESULTADO\tEXCLUÍDAS\tDÉBITO EXCL.\tCRÉDITO EXCL."
                             "\tGRAVADAS\tDÉBITO GRAV.\tCRÉDITO GRAV.\tMENSAGEM\tCONFERÊNCIA"));
    for (const trabalho::Registro& r : lista) {
        // The message and conferência texts are free text and may carry CR, LF or tabs. Each of
        // these becomes a space and the ends are trimmed, so a record stays on one line and keeps
        // its 16 columns.
        auto umaLinha = [](QString t) { return t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' ')).trimmed(); };
        ctx.saida(QStringList{QString::number(r.id), r.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                              r.fim.isValid() ? r.fim.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString(), r.trabalho, r.escopo,
                              r.estacao, r.usuario, r.resultado, QString::number(r.excluidas), dinheiro(r.exclDebito), dinheiro(r.exclCredito),
                              QString::number(r.gravadas), dinheiro(r.gravDebito), dinheiro(r.gravCredito), umaLinha(r.mensagem),
                              umaLinha(r.conferencia)}
                      .join(QLatin1Char('\t')));
    }
    return cli::kOk;
}

const cli::Registro registro{{QStringLiteral("execucoes"), QString(), QStringLiteral("[--limite N]"),
                              QStringLiteral("lista as últimas execuções dos trabalhos que gravam (abertura, rotina, incorporação, "
                                             "finalização, checagens...): quando, o quê, estação, resultado e linhas excluídas e gravadas"),
                              execucoes}};

} // namespace
