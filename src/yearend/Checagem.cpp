/*
 * Runs the nine year-end consistency checks of the journal CONDIA against the chart CONPLA and the
 * budget tables, and keeps their output lines in ERDIARIO. tabela() lists the check functions in
 * the same order as legendas() names them, so the index that verificacoes::executa reports back
 * selects both the check and its caption. executa first asks precondicoes() whether initial and
 * routine entries exist. Inside a trabalho job it then runs every check on a second connection,
 * gathers each output line with the record range it points at, and replaces ERDIARIO's rows in the
 * job's transaction. le, texto and comandoTrecho read that table back and turn a stored range into
 * a CONDIA query.
 */
#include "Checagem.h"

#include "common/Rotinas.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/text/Formats.h"

#include <array>
#include <cmath>

namespace checagem {

namespace {

using verificacoes::Registros;
using verificacoes::Saida;

// Indexed as mes - 1 by comparaMeses, so month 1 is "Janeiro".
const QStringList kMeses = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"), QStringLiteral("Abril"),
                            QStringLiteral("Maio"),    QStringLiteral("Junho"),     QStringLiteral("Julho"), QStringLiteral("Agosto"),
                            QStringLiteral("Setembro"), QStringLiteral("Outubro"),  QStringLiteral("Novembro"), QStringLiteral("Dezembro")};

// Every equality test in the checks goes through two-decimal rounding, so differences below a cent
// are not reported.
double r2(double v) { return funcoes::Arredonda(v, 2); }
QString f2(double v) { return text::formatFloat(QStringLiteral("0.00"), v); }
// Right-aligns the two-decimal text in twelve characters for the tables of checks 7 and 8.
QString col12(double v) { return funcoes::AlinhaDireita(f2(v), 12); }

// A number as the general format shows it: no grouping, no trailing zeros.
QString geral(double v)
{
    // Up to 15 significant digits with a comma decimal: 12.5 gives "12,5" and 1234567.0 gives
    // "1234567".
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// A sum over no rows reads as 0.
double soma(db::Connection& c, const QString& sql)
{
    db::Query q(c);
    q.open(sql);
    // An empty result or a null SUM both read as 0, so callers never see a null.
    if (q.eof() || q.statement()->isNull(0))
        return 0;
    return q.statement()->asDouble(0);
}

// A budget side is a fixed-point amount of four decimals.
double moeda(double v) { return funcoes::Arredonda(v, 4); }

// SEQ is read as a double and rounded to the nearest integer to serve as a record number.
qint64 registro(const db::Query& q) { return std::llround(q.field(QStringLiteral("SEQ")).toDouble()); }

// prefix + SEQ + "  Conta:" + BALCO + "  Tit:" + TITCO + "  Discr:" + DISCRI,
// pointing at its own record.
void linhasDeRegistro(db::Connection& c, Saida& s, const QString& sql, const QString& cabecalho, const QString& prefixo)
{
    // The heading is written only when the first row arrives, so a query with no rows adds nothing
    // to the output.
    bool comCabecalho = false;
    db::Query q(c);
    for (q.open(sql); !q.eof(); q.next()) {
        if (!comCabecalho) {
            s.acrescenta(cabecalho);
            comCabecalho = true;
        }
        const qint64 seq = registro(q);
        // Each line points at its own record, using SEQ as both the start and the end of its
        // range.
        s.acrescenta(prefixo + geral(q.field(QStringLiteral("SEQ")).toDouble()) + QStringLiteral("  Conta:") + q.text(QStringLiteral("BALCO"))
                         + QStringLiteral("  Tit:") + q.text(QStringLiteral("TITCO")) + QStringLiteral("  Discr:") + q.text(QStringLiteral("DISCRI")),
                     {seq, seq});
    }
}

// The two prefixes differ by one leading space; only check 5 uses the six-space one.
const QString kRegistro7 = QStringLiteral("       Registro:");
const QString kRegistro6 = QStringLiteral("      Registro:");

// 1: runs of consecutive lines of one entry (IMP) whose debits and credits differ.
void semContraPartida(db::Connection& c, Saida& s)
{
    const QString cabecalho = QStringLiteral("* DIFERENCAS ENCONTRADAS ENTRE LANÇAMENTOS E CONTRA PARTIDA...");
    // The ordering keeps the lines of one IMP adjacent within a date and ie. A run ends wherever
    // IMP changes, so the same IMP met again after another value starts a new run.
    db::Statement st(c, QStringLiteral("select * from condia  order by datae, ie, imp,seq"));
    st.execute();
    const int iSeq = st.columnIndex(QStringLiteral("SEQ"));
    const int iImp = st.columnIndex(QStringLiteral("IMP"));
    const int iDeb = st.columnIndex(QStringLiteral("DEBIT"));
    const int iCre = st.columnIndex(QStringLiteral("CREDI"));
    // sums kept exact in ten-thousandths, as the fixed-point amounts of the entries
    auto fixo = [&](int col) { return st.isNull(col) ? qint64(0) : std::llround(st.asDouble(col) * 10000.0); };
    // Run state: aberta says a run is open, impNulo and imp identify it, primeiro and ultimo hold
    // its first and last SEQ, and the sums are kept in ten-thousandths.
    bool aberta = false;
    bool impNulo = false;
    qint64 imp = 0, primeiro = 0, ultimo = 0, debitos = 0, creditos = 0;
    bool comCabecalho = false;
    auto fecha = [&] {
        // Example: debits 100.00 and credits 60.00 + 30.00 on SEQ 10..12 sum to 1000000 and
        // 900000, giving a difference of 10.00. Since it is above zero, a debit line for "10 ate
        // 12" is written with the range {10, 12}.
        const double diferenca = r2(r2(debitos / 10000.0) - r2(creditos / 10000.0));
        if (diferenca == 0)
            return;
        // The check's heading is passed to s.cabecalho only before its first difference.
        if (!comCabecalho)
            s.cabecalho(cabecalho);
        comCabecalho = true;
        const QString lado = diferenca > 0 ? QStringLiteral(" de débito sem contra partida do registro ")
                                           : QStringLiteral(" de crédito sem contra partida do registro ");
        s.acrescenta(QStringLiteral("     Diferença de ") + text::formatFloat(QStringLiteral("#,0.00"), std::fabs(diferenca)) + lado
                         + QString::number(primeiro) + QStringLiteral(" ate ") + QString::number(ultimo),
                     {primeiro, ultimo});
    };
    while (st.fetch()) {
        // A null IMP is a key of its own: its nullness is compared as well, so null and 0 never
        // share a run.
        const bool nulo = st.isNull(iImp);
        const qint64 esta = nulo ? 0 : st.asInt64(iImp);
        // A null SEQ counts as record 0.
        const qint64 seq = st.isNull(iSeq) ? 0 : std::llround(st.asDouble(iSeq));
        if (!aberta || nulo != impNulo || esta != imp) {
            if (aberta)
                fecha();
            aberta = true;
            impNulo = nulo;
            imp = esta;
            primeiro = seq;
            debitos = creditos = 0;
        }
        ultimo = seq;
        debitos += fixo(iDeb);
        creditos += fixo(iCre);
    }
    // The last open run is closed after the loop; an empty CONDIA writes nothing.
    if (aberta)
        fecha();
}

// 2: lines on accounts the chart lacks, and lines without account or title.
void contasNaoCadastradas(db::Connection& c, Saida& s)
{
    // Rows with an empty BALCO are left out of the first query, and so are null codes, since the
    // comparison with null is unknown. Both kinds reach the second query only when TITCO is null
    // too.
    linhasDeRegistro(c, s,
                     QStringLiteral("select * from condia where not balco='' and balco not in (select balco from conpla) order by datae, ie, imp,seq"),
                     QStringLiteral("* CONTAS NÃO ENCONTRADAS NO PLANO DE CONTAS..."), kRegistro7);
    linhasDeRegistro(c, s, QStringLiteral("select * from condia where (balco='' or balco is null) AND TITCO IS NULL order by datae, ie, imp,seq"),
                     QStringLiteral("* CONTAS INVÁLIDAS..."), kRegistro7);
}

// 3, 4, 6: a budget amount per month against the journal's. Each side's
// twelve sums come from one statement grouped by month: the same figures as
// a statement per month, read once instead of twelve times.
using PorMes = std::array<double, 13>; // slot 1 = January

// Adds `sinal` times the sums of "select <month>, <sum> ... group by 1" into `mes`.
void somaPorMes(db::Connection& c, const QString& sql, PorMes& mes, double sinal = 1)
{
    db::Statement st(c, sql);
    st.execute();
    while (st.fetch()) {
        // Rows with a null month or sum are skipped, and months outside 1..12 are dropped, so slot
        // 0 is never written.
        if (st.isNull(0) || st.isNull(1))
            continue;
        const qint64 m = st.asInt64(0);
        if (m >= 1 && m <= 12)
            mes[size_t(m)] += sinal * st.asDouble(1);
    }
}

// Describes one monthly check: the query that lists the months to compare, the producers of the
// budget and journal sums per month, and the heading for mismatches.
struct Mensal {
    QString meses;
    std::function<PorMes(db::Connection&)> orcamento;
    std::function<PorMes(db::Connection&)> diario;
    QString cabecalho;
};

void comparaMeses(db::Connection& c, Saida& s, const Mensal& m)
{
    // The months to compare come only from the budget-side query, so a month with journal entries
    // but no budget rows is never compared.
    QList<int> meses;
    {
        db::Query q(c);
        for (q.open(m.meses); !q.eof(); q.next())
            if (!q.statement()->isNull(0))
                meses << int(q.statement()->asInt64(0));
    }
    if (meses.isEmpty())
        return;
    const PorMes orcado = m.orcamento(c);
    const PorMes lancado = m.diario(c);
    for (int mes : std::as_const(meses)) {
        if (mes < 1 || mes > 12)
            continue;
        // Example: a budget sum of 1500.12345 becomes 1500.1235 at four decimals and 1500.12 at
        // two. A journal sum of 1500.12 then matches, and no line is written.
        const double o = r2(moeda(orcado[size_t(mes)])); // the budget side is a fixed-point amount
        const double d = r2(lancado[size_t(mes)]);
        if (o == d)
            continue;
        // The heading is passed on every mismatching month, and a line naming the month and both
        // sums follows it.
        s.cabecalho(m.cabecalho);
        s.acrescenta(QStringLiteral("     ") + kMeses[mes - 1] + QStringLiteral(" Balanc: ") + f2(o) + QStringLiteral(" Diario:") + f2(d));
    }
}

PorMes porMes(db::Connection& c, const QString& sql)
{
    PorMes m{};
    somaPorMes(c, sql, m);
    return m;
}

void despesaPaga(db::Connection& c, Saida& s)
{
    comparaMeses(c, s,
                 {QStringLiteral("select distinct extract(month from dtpag) as mes from viewvapag  inner join desdis on desdis.ficha=viewvapag.ficha "
                                 "where Desdis.extra='N' and viewvapag.dtpag is not null "),
                  [](db::Connection& c) {
                      return porMes(c, QStringLiteral("select extract(month from viewvapag.dtpag) as mes, CAST(sum(vapag) AS DOUBLE PRECISION) as vapag "
                                                      "from viewvapag inner join desdis on desdis.ficha=viewvapag.ficha where  desdis.extra='N' group by 1"));
                  },
                  [](db::Connection& c) {
                      // Journal side: the debits of account 242101 on lines with ie 13, per month
                      // of datae.
                      return porMes(c, QStringLiteral("select extract(month from datae) as mes, CAST(sum(debit) AS DOUBLE PRECISION) as vapag from condia "
                                                      "where ie=13 and balco='242101' group by 1"));
                  },
                  QStringLiteral("* DESPESA MENSAL PAGA BALANCETE/DIÁRIO...")});
}

// PARAMEDU.RD = "F" leaves the reinforcement commitments out.
QString filtroReforco(db::Connection& c)
{
    db::Query q(c);
    q.open(QStringLiteral("SELECT RD FROM PARAMEDU"));
    // The clause is added only when the first PARAMEDU row holds exactly "F". Otherwise a single
    // space keeps the concatenated SQL valid.
    if (!q.eof() && q.text(QStringLiteral("RD")) == QLatin1String("F"))
        return QStringLiteral(" AND ((") + QStringLiteral("DESPES") + QStringLiteral(".TPEM<>'RD' OR ") + QStringLiteral("DESPES")
               + QStringLiteral(".TPEM IS NULL) AND ") + QStringLiteral("DESPES")
               + QStringLiteral(".PKEMPA NOT IN (SELECT PKEMP FROM DESPES WHERE TPEM='RD')) ");
    return QStringLiteral(" ");
}

void despesaEmpenhada(db::Connection& c, Saida& s)
{
    comparaMeses(c, s,
                 {QStringLiteral("select distinct extract(month from despes.datae) as mes from despes INNER join desdis on desdis.ficha=despes.ficha "
                                 "where desdis.extra='N' and datae is not null "),
                  [](db::Connection& c) {
                      return porMes(c, QStringLiteral("select extract(month from despes.datae) as mes, CAST(sum(vadem) AS DOUBLE PRECISION) as vadem "
                                                      "from despes INNER join desdis on desdis.ficha=despes.ficha where desdis.extra='N' ")
                                           + filtroReforco(c) + QStringLiteral(" group by 1"));
                  },
                  [](db::Connection& c) {
                      // credits minus debits, the closing entries left out
                      PorMes m{};
                      // Both sums share this filter, so they cover the same lines. With sinal -1
                      // the debits are subtracted: credits of 500 and debits of 120 in a month
                      // give 380.
                      const QString onde = QStringLiteral(" from condia where balco='163101' and ie<>34 and ie<>35 and ie<>36 group by 1");
                      somaPorMes(c, QStringLiteral("select extract(month from datae) as mes, CAST(sum(credi) AS DOUBLE PRECISION) as credi") + onde, m);
                      somaPorMes(c, QStringLiteral("select extract(month from datae) as mes, CAST(sum(debit) AS DOUBLE PRECISION) as debit") + onde, m, -1);
                      return m;
                  },
                  QStringLiteral("* DESPESA MENSAL EMPENHADA BALANCETE/DIÁRIO...(163101)")});
}

// 5: lines on title accounts (codes ending in 00).
void lancamentosEmTitulos(db::Connection& c, Saida& s)
{
    linhasDeRegistro(c, s, QStringLiteral("select * from condia where balco<>'' and balco like '%00' order by datae, ie, imp,seq"),
                     QStringLiteral("* LANÇAMENTOS EFETUADOS INCORRETAMENTE EM TÍTULOS..."), kRegistro6);
}

void receitaArrecadada(db::Connection& c, Saida& s)
{
    comparaMeses(c, s,
                 {QStringLiteral("select distinct extract(month from RECEIT.dtlan) as mes from receit INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA "
                                 "where  RECDIS.EXTRA='N' and RECEIT.dtlan is not null"),
                  [](db::Connection& c) {
                      // budget collections, and the extra-budget ones of revenue lines on 3236
                      PorMes m{};
                      somaPorMes(c, QStringLiteral("select extract(month from receit.dtlan) as mes, CAST(sum(varec) AS DOUBLE PRECISION) as varec from receit "
                                                   "INNER join recdis on recdis.ficha=receit.ficha where recdis.extra='N' group by 1"),
                                 m);
                      PorMes extra{};
                      somaPorMes(c, QStringLiteral("select extract(month from receit.dtlan) as mes, CAST(sum(varec) AS DOUBLE PRECISION) as varec from receit "
                                                   "INNER join recdis on recdis.ficha=receit.ficha where recdis.extra='S' and BALCO LIKE '3236%' group by 1"),
                                 extra);
                      // Each side is rounded to four decimals before they are added; comparaMeses
                      // rounds the total again.
                      for (size_t i = 1; i < m.size(); ++i)
                          m[i] = moeda(m[i]) + moeda(extra[i]);
                      return m;
                  },
                  [](db::Connection& c) {
                      // Journal side: the debits of account 153101 per month, leaving out lines
                      // with ie 36.
                      return porMes(c, QStringLiteral("select extract(month from datae) as mes, CAST(sum(debit) AS DOUBLE PRECISION) as varec from condia "
                                                      "where balco='153101' and ie<>36 group by 1"));
                  },
                  QStringLiteral("* RECEITA MENSAL ARRECADADA BALANCETE/DIÁRIO...")});
}

// 7: the patrimonial (391101) and economic (491101) variations agree.
void variacoesPatrimoniais(db::Connection& c, Saida& s)
{
    auto le = [&](const char* coluna, const char* conta) {
        return soma(c, QStringLiteral("select CAST(sum(%1) AS DOUBLE PRECISION) from condia where balco='%2'")
                           .arg(QLatin1String(coluna), QLatin1String(conta)));
    };
    const double debPat = le("debit", "391101");
    const double crePat = le("credi", "391101");
    const double debEco = le("debit", "491101");
    const double creEco = le("credi", "491101");
    // There are two ways to pass. Equal credits and equal debits pass, and so do equal net
    // balances: 100 debit and 300 credit against 50 and 250 both net 200, so nothing is reported.
    if (r2(crePat) == r2(creEco) && r2(debPat) == r2(debEco))
        return;
    if (r2(crePat - debPat) == r2(creEco - debEco))
        return;
    s.acrescenta(QStringLiteral("* RESUMO DAS VARIAÇÕES PATRIMONIAS  ..."));
    s.acrescenta(QStringLiteral("    SISTEMA                      Debito       Credito     Diferença"));
    s.acrescenta(QStringLiteral("         PATRIMONIAL...    ") + col12(debPat) + QStringLiteral("  ") + col12(crePat) + QStringLiteral("  ")
                 + col12(std::fabs(debPat - crePat)));
    s.acrescenta(QStringLiteral("         ECONOMICO.....    ") + col12(debEco) + QStringLiteral("  ") + col12(creEco) + QStringLiteral("  ")
                 + col12(std::fabs(debEco - creEco)));
    s.acrescenta(QString());
}

// 8: the supplementations of the fichas against the journal's (city halls only).
void suplementacoes(db::Connection& c, Saida& s)
{
    QString letra;
    {
        db::Query q(c);
        q.open(QStringLiteral("select CLNT1 from CADCLI"));
        if (!q.eof())
            letra = q.text(QStringLiteral("CLNT1")).toUpper().left(1);
    }
    const double dotacao = soma(c, QStringLiteral("select CAST(sum(dotac) AS DOUBLE PRECISION) as dotac from desdis"));
    const double porAnulacao = soma(c, QStringLiteral("select CAST(sum(valor) AS DOUBLE PRECISION) as valor from desald where VALOR>0 and ie=1 "));
    const double porExcesso = soma(c, QStringLiteral("select CAST(sum(valor) AS DOUBLE PRECISION) as valor from desald where VALOR>0 and ie=2 "));
    const double anulacoes = soma(c, QStringLiteral("select CAST(sum(valor) AS DOUBLE PRECISION) as valor from desald where VALOR<0 and ie<6"));
    const double excesso = soma(c, QStringLiteral("select CAST(sum(credi) AS DOUBLE PRECISION) as credi from condia where balco='161102' "));
    const double diario1 = soma(c, QStringLiteral("select CAST(sum(credi) AS DOUBLE PRECISION) as credi from condia where balco='151101'  "));
    const double diario2 = soma(c, QStringLiteral("select CAST(sum(credi) AS DOUBLE PRECISION) as credi from condia where balco='151102'  "));
    double atual = 0, total = 0;
    // Only when CLNT1 starts with "P" (in any case) are atual and total computed. Otherwise both
    // stay 0, the comparison below returns, and the check reports nothing.
    if (letra == QLatin1String("P")) {
        atual = porAnulacao + porExcesso + dotacao + anulacoes;
        total = dotacao + excesso;
    }
    if (r2(atual) == r2(total))
        return;
    s.acrescenta(QStringLiteral("* SUPLEMENTAÇÕES ..."));
    s.acrescenta(QStringLiteral("   Suplementações lançadas nas fichas "));
    s.acrescenta(QStringLiteral("     Suplementação por Excesso.......... ") + col12(porExcesso));
    s.acrescenta(QStringLiteral("     Suplementação por Anulação......... ") + col12(porAnulacao));
    s.acrescenta(QStringLiteral("     Anulações Lançadas ................ ") + col12(anulacoes));
    s.acrescenta(QStringLiteral("     Total das Suplementações........... ") + col12(porAnulacao + porExcesso));
    s.acrescenta(QStringLiteral("     Dotação Atual...................... ") + col12(atual));
    s.acrescenta(QStringLiteral("   Suplementações lançadas no Diário "));
    s.acrescenta(QStringLiteral("     Excesso de Arrecadação............. ") + col12(excesso));
    s.acrescenta(QStringLiteral("     Reduções Orçamentarias............. ") + col12(porAnulacao));
    // The journal's total is the credits of 151101 and 151102; it is printed but takes no part in
    // the comparison.
    s.acrescenta(QStringLiteral("     Total das Suplementações........... ") + col12(diario1 + diario2));
    s.acrescenta(QStringLiteral("     Total Orçamentario................. ") + col12(total));
}

// 9: descriptions still holding a "?", and analytic accounts of group 3 below zero.
void discriminacaoESaldos(db::Connection& c, Saida& s)
{
    linhasDeRegistro(c, s, QStringLiteral("select * from condia where DISCRI LIKE '%?%'"),
                     QStringLiteral("* DISCRIMINAÇÃO DOS SEGUINTES REGISTROS PRECISAM SER INFORMADAS..."), kRegistro7);
    db::Query q(c);
    // The pattern '3___00' matches only six-character codes ending in 00, so those are excluded
    // and the other group-3 codes with a negative SALDO are listed.
    for (q.open(QStringLiteral("select BALCO,TITCO,SALDO from conpla where balco LIKE '3%' AND BALCO NOT LIKE '3___00' AND SALDO<0")); !q.eof(); q.next()) {
        // This heading is passed for each negative account; each account's line follows it.
        s.cabecalho(QStringLiteral("* CONTAS PATRIMONIAIS COM SALDO NEGATIVO PRECISAM SER CORRIGIDAS..."));
        s.acrescenta(QStringLiteral("     CONTA: ") + q.text(QStringLiteral("BALCO")) + QStringLiteral("  TIT:") + q.text(QStringLiteral("TITCO"))
                     + QStringLiteral("  SALDO:") + geral(q.field(QStringLiteral("SALDO")).toDouble()));
    }
}

bool temLinhas(db::Connection& c, const QString& sql)
{
    db::Query q(c);
    q.open(sql);
    // A query with any row counts as present.
    return !q.eof();
}

} // namespace

const QStringList& legendas()
{
    // The order must match tabela(): executa reads the caption of check i from index i.
    static const QStringList l = {
        QStringLiteral("Calculando Lançamentos e Contra Partida ...................................................."),
        QStringLiteral("Checando contas não cadastradas no plano de contas .................................."),
        QStringLiteral("Checando despesa paga BALANCETE/DIÁRIO ............................................."),
        QStringLiteral("Checando despesa empenhada BALANCETE/DIÁRIO ...................................."),
        QStringLiteral("Checando lançamentos em Títulos ..............................................................."),
        QStringLiteral("Checando receita mensal arrecada BALANCETE/DIÁRIO ..............................."),
        QStringLiteral("Checando variações Patrimoniais ................................................................."),
        QStringLiteral("Checando suplementações lançadas nas fichas ............................................."),
        QStringLiteral("Checando contas negativas e discriminação das Alienações ..........................."),
    };
    return l;
}

QList<verificacoes::Verificacao> tabela()
{
    QList<verificacoes::Verificacao> t;
    // The order here is the check numbering 1 to 9 used in the comments above, and the same order
    // as legendas().
    for (auto f : {semContraPartida, contasNaoCadastradas, despesaPaga, despesaEmpenhada, lancamentosEmTitulos, receitaArrecadada,
                   variacoesPatrimoniais, suplementacoes, discriminacaoESaldos}) {
        verificacoes::Verificacao v;
        v.calcula = f;
        t.append(v);
    }
    return t;
}

mensagens::Lista precondicoes(db::Connection& c)
{
    mensagens::Lista m;
    // Both probes read inside one read transaction.
    const db::Transaction leitura(c, db::Modo::Leitura);
    // At most one message results: the routine-entry probe runs only when the initial-entry probe
    // finds lines.
    if (!temLinhas(c, QStringLiteral("select * from condia where ie=1 or ie=2 or ie=3")))
        m.simples(QStringLiteral("Antes de efetuar a checagem, efetue primeiro os lançamentos anuais iniciais e os Lançamentos de Rotina!"));
    else if (!temLinhas(c, QStringLiteral("select * from condia where ie=7 or ie=8 or ie=9 or ie=10")))
        m.simples(QStringLiteral("Antes de efetuar a checagem, efetue primeiro os lançamentos de Rotina!"));
    return m;
}

Resultado executa(db::Connection& c, const trabalho::Progresso& p, const std::function<void(int, int)>& aoConcluir)
{
    Resultado r;
    const mensagens::Lista antes = precondicoes(c);
    // A failed precondition refuses the run before any job starts, so ERDIARIO keeps its rows.
    // Each message also goes to p.mensagem when that callback is set.
    if (!antes.vazia()) {
        if (p.mensagem)
            for (const mensagens::Mensagem& m : antes.itens())
                p.mensagem(m);
        // Only the trabalho::Resultado part of r is assigned, so the check lists stay empty.
        static_cast<trabalho::Resultado&>(r) = trabalho::recusado(antes);
        return r;
    }
    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Checagem do diário");
    e.descricao = QStringLiteral("resultado em ERDIARIO");
    e.chaves = {kChave};
    static_cast<trabalho::Resultado&>(r) = trabalho::executa(c, e, p, [&](trabalho::Execucao& ex) {
        // the job's transaction reads what is committed at each statement: the
        // checks take one snapshot on an attachment of their own
        db::Connection leitura(QStringLiteral("Checagem"));
        leitura.database = c.database;
        leitura.user = c.user;
        leitura.password = c.password;
        leitura.role = c.role;
        leitura.charset = c.charset;
        leitura.storageCodec = c.storageCodec;
        leitura.open();
        // Every progress callback is optional and is tested before each call.
        if (p.maximo)
            p.maximo(kChecagens);
        // With AoFalhar::Continua a failing check does not stop the ones after it. After each
        // check i, the caption, the count i + 1 and the check's code are reported.
        const verificacoes::Resultado v = verificacoes::executa(leitura, tabela(), verificacoes::AoFalhar::Continua,
                                                                [&](int i, const verificacoes::Resultado& parcial) {
                                                                    if (p.etapa)
                                                                        p.etapa(legendas()[i]);
                                                                    if (p.feitos)
                                                                        p.feitos(i + 1);
                                                                    if (aoConcluir)
                                                                        aoConcluir(i, parcial.codigo(i));
                                                                });
        leitura.close();
        // Any failure text aborts the job by throwing, before the delete, so the stored result is
        // untouched.
        if (!v.falha.isEmpty())
            throw db::DbError(v.falha);
        // A stop request is honoured here, before anything is written.
        if (ex.parar())
            return trabalho::Fim::Interrompido;
        // The results are flattened: one code and one failure text per check, then each found line
        // with its range. A missing range gives a default-constructed Registros through value().
        for (int i = 0; i < v.achados.size(); ++i) {
            r.codigos << v.codigo(i);
            r.falhas << v.falhas.value(i);
            for (int k = 0; k < v.achados[i].size(); ++k) {
                const Registros reg = v.registros[i].value(k);
                r.linhas.append({v.achados[i][k], reg.de, reg.ate});
            }
        }
        // a line the column cannot hold refuses the run before the earlier result goes
        const int largura = c.scalar(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                                    "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                                    "WHERE R.RDB$RELATION_NAME = 'ERDIARIO' AND R.RDB$FIELD_NAME = 'DESCR'"))
                                .toInt();
        for (const Linha& l : std::as_const(r.linhas))
            if (largura > 0 && l.descr.size() > largura) {
                ex.mensagens().aviso(mensagens::kAtencao, QStringLiteral("Uma linha do resultado tem %1 caracteres e ERDIARIO.DESCR guarda %2; "
                                                                         "nada foi alterado. A linha: %3")
                                                              .arg(l.descr.size())
                                                              .arg(largura)
                                                              .arg(l.descr));
                return trabalho::Fim::Recusado;
            }
        // the earlier result goes in the transaction that writes the new one
        c.execute(QStringLiteral("DELETE FROM ERDIARIO"));
        ex.ponto("excluido");
        db::Statement ins(c, QStringLiteral("INSERT INTO ERDIARIO (DESCR, DE, ATE) VALUES (?, ?, ?)"));
        for (const Linha& l : std::as_const(r.linhas)) {
            ins.setString(0, l.descr);
            // A range of 0..0 marks a line that points at no record and is stored as nulls; le
            // reads those nulls back as 0.
            if (l.de == 0 && l.ate == 0) {
                ins.setNull(1);
                ins.setNull(2);
            } else {
                ins.setInt(1, l.de);
                ins.setInt(2, l.ate);
            }
            ins.execute();
            ex.ponto("gravando");
        }
        // The count written is the number of inserted lines.
        ex.gravou(trabalho::Somas{long(r.linhas.size()), 0, 0});
        ex.mensagens().simples(QStringLiteral("Checagem efetuada com sucesso, verifique abaixo se ocorreu algum erro!"));
        // The job ends as ComAchados when any check found lines or failed, and as Concluido when
        // every check came back clean.
        return r.encontrou() || r.falhou() ? trabalho::Fim::ComAchados : trabalho::Fim::Concluido;
    });
    // When r.alterou() is false, the returned lists are emptied, so the caller gets no lines that
    // were not stored.
    if (!r.alterou()) {
        r.codigos.clear();
        r.falhas.clear();
        r.linhas.clear();
    }
    return r;
}

QList<Linha> le(db::Connection& c)
{
    QList<Linha> l;
    db::Query q(c);
    // Null DE and ATE read back as 0 through toLongLong.
    for (q.open(QStringLiteral("SELECT DESCR, DE, ATE FROM ERDIARIO")); !q.eof(); q.next())
        l.append({q.text(QStringLiteral("DESCR")), q.field(QStringLiteral("DE")).toLongLong(), q.field(QStringLiteral("ATE")).toLongLong()});
    return l;
}

QString dataFinal(db::Connection& c)
{
    db::Query q(c);
    // The latest datae among lines with ie 34, 35 or 36. With none, the text ends right after the
    // arrow.
    q.open(QStringLiteral("select max(datae) as datae from condia where ie=34 or ie=35 or ie=36"));
    QString data;
    if (!q.eof() && !q.statement()->isNull(0))
        data = text::dateToStr(q.statement()->asDate(0));
    return QStringLiteral("DIÁRIO RAZÃO FINALIZADO ATÉ => ") + data;
}

QString situacao(int codigo)
{
    // Code 0 is OK and 1 is a finding; any other value reads as a system failure.
    switch (codigo) {
    case 0: return QStringLiteral("OK");
    case 1: return QStringLiteral("ERRO ENCONTRADO");
    default: return QStringLiteral("FALHA DO SISTEMA");
    }
}

QStringList texto(const QList<Linha>& linhas)
{
    QStringList t;
    for (const Linha& l : linhas)
        t << l.descr;
    return t;
}

QString comandoTrecho(qint64 de, qint64 ate)
{
    // Both ends are inclusive: (10, 12) gives "select * from condia where seq>=10 and seq<=12
    // order by datae,ie,imp,seq".
    return QStringLiteral("select * from condia where seq>=") + QString::number(de) + QStringLiteral(" and seq<=") + QString::number(ate)
           + QStringLiteral(" order by datae,ie,imp,seq");
}

} // namespace checagem
