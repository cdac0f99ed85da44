/*
 * Prints the ledger by system through razaoreport's layout, with its own query over condia and its
 * own header positions. The system number selects accounts whose code starts with that digit.
 * `abre` must run before `relatorio`, which reads the opened dataset.
 */
#include "RazaoSistemaReport.h"

#include "platform/db/Connection.h"
#include "reports/RazaoReport.h"

namespace razaosistema {

const QStringList& sistemas()
{
    static const QStringList s = {QStringLiteral("1 - Orçamentário"), QStringLiteral("2 - Financeiro"), QStringLiteral("3 - Patrimonial"),
                                  QStringLiteral("4 - Econômico")};
    return s;
}

QString condicoes(const Selecao& s)
{
    QStringList c;
    // Only 1 to 4 filter; for example, 2 gives "balco LIKE '2%'". Any other value adds no
    // condition, so every account is selected.
    if (s.sistema >= 1 && s.sistema <= 4)
        c << QStringLiteral("balco LIKE ") + db::quoted(QString::number(s.sistema) + QLatin1Char('%'));
    return selecao::eCondicoes(c + selecao::condicoesPeriodo(s.de, s.ate, s.vinculo));
}

QString comando(const Selecao& s)
{
    return QStringLiteral("select * from condia where not balco is null ") + condicoes(s) + QStringLiteral(" order by balco,datae,ie,imp,seq");
}

QString titulo(int sistema)
{
    // Zero and any other value outside 1 to 4 fall to the default caption.
    switch (sistema) {
    case 1: return QStringLiteral("R A Z Ã O   O R Ç A M E N T A R I O");
    case 2: return QStringLiteral("R A Z Ã O   F I N A N C E I R O");
    case 3: return QStringLiteral("R A Z Ã O   P A T R I M O N I A L");
    case 4: return QStringLiteral("R A Z Ã O   E C O N O M I C O");
    default: return QStringLiteral("R  A  Z  Ã  O      P  A  T  R  I  M  O  N  I  A  L");
    }
}

void abre(db::ClientDataSet& q, db::Connection& c, const Selecao& s)
{
    q.close();
    q.connection = &c;
    q.commandText = comando(s);
    q.open();
    // The index matches the ORDER BY of `comando`.
    q.setIndexFieldNames(QStringLiteral("balco;datae;ie;imp;seq"));
}

report::Report relatorio(const cabecalho::Cliente& cliente, db::ClientDataSet& q, const Selecao& s)
{
    razaoreport::Leiaute l;
    l.titulo = titulo(s.sistema);
    l.alturaCabecalho = 38.6;
    l.tituloCentro = (9.5 + 193.1) / 2;
    l.tituloTopo = 29.6;
    l.linha1Topo = 20.6;
    l.linha2Topo = 24.9;
    l.paginaDireita = 169.1;
    l.paginaTopo = 19.1;
    l.titcoEsquerda = 43.4;
    l.alturaRodape = 6.4;
    // The shared layout names its table after the report name it sets itself. The table is
    // therefore renamed here after `r.name` changes.
    report::Report r = razaoreport::relatorio(cliente, q, s.vinculo, l);
    r.name = QStringLiteral("Razão por Sistema");
    if (r.tabela)
        r.tabela->nome = r.name;
    return r;
}

} // namespace razaosistema
