/*
 * Builds six checks of the journal CONDIA_TCE against itself, the chart CONPLA_TCE, the closings
 * in FINAL and the Diário printout, and runs them through verificacoes. Each check appends text
 * findings to a Saida, tagged with the first and last sequence numbers they point at. confere runs
 * every check with AoFalhar::Continua. achados flattens the result to text and appends the failure
 * message. linha reads back a single journal line by its sequence.
 */
#include "ConferenciaLivros.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/text/Formats.h"
#include "reports/DiarioReport.h"

#include <QMap>
#include <cmath>

namespace conferencialivros {

namespace {

using verificacoes::Registros;
using verificacoes::Saida;

// Entries and lines listed at most per check: enough to act on, and a
// broken journal does not flood the screen.
constexpr int kLimite = 200;

// Amounts are compared in whole cents, so sums that differ only by floating-point noise below half
// a cent count as equal.
qint64 centavos(double v) { return std::llround(v * 100.0); }
QString valor(double v) { return text::formatFloat(QStringLiteral("#,0.00"), v); }
// A null or invalid date prints as "SEM DATA" instead of an empty gap.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("SEM DATA"); }

// " AND DATAE ..." for the period; the last day counts whole.
QString condicaoPeriodo(const Periodo& p, const QString& coluna = QStringLiteral("DATAE"))
{
    QString c;
    // Each invalid bound is left out, opening that side. The upper bound is the day after p.ate
    // with '<', so any time on the last day counts: ate 31/12 gives DATAE < 01/01 of the next
    // year.
    if (p.de.isValid())
        c += QStringLiteral(" AND %1 >= '%2'").arg(coluna, text::sqlDateMDY(p.de));
    if (p.ate.isValid())
        c += QStringLiteral(" AND %1 < '%2'").arg(coluna, text::sqlDateMDY(p.ate.addDays(1)));
    return c;
}

// A line as a finding names it.
QString textoLinha(qint64 sequencia, const QDate& d, const QString& balco, double debito, double credito)
{
    // A blank account code prints as "(sem conta)".
    return QStringLiteral("   SEQUENCIA %1  %2  CONTA %3  D %4  C %5")
        .arg(sequencia)
        .arg(data(d), balco.trimmed().isEmpty() ? QStringLiteral("(sem conta)") : balco.trimmed(), valor(debito), valor(credito));
}

// Writes the current row of q as one finding that points at its own sequence, both as first and
// last.
void linhaDe(Saida& s, const db::Query& q, const QString& prefixo = QString())
{
    const qint64 seq = q.field(QStringLiteral("SEQUENCIA")).toLongLong();
    s.acrescenta(prefixo + textoLinha(seq, q.field(QStringLiteral("DATAE")).toDateTime().date(), q.text(QStringLiteral("BALCO")),
                                      q.field(QStringLiteral("DEBIT")).toDouble(), q.field(QStringLiteral("CREDI")).toDouble()),
                 Registros{seq, seq});
}

// The entry a line belongs to, as SQL expressions over CONDIA_TCE (alias L).
const QString kChave = QStringLiteral(
    "CAST(L.DATAE AS DATE) DIA, CASE WHEN L.IE = 36 THEN 35 ELSE L.IE END IE, L.IMP, "
    "CASE WHEN L.IE IN (2, 3) THEN L.EVENTO END EV, "
    "CASE WHEN L.IE IN (1, 2, 3, 35, 36) THEN L.VINGRUPO END VG, "
    "CASE WHEN L.IE IN (1, 2, 3, 35, 36) THEN L.VINCODIGO END VC, "
    "CASE WHEN L.IE IN (2, 3, 35, 36) THEN L.UG END U");

// Groups the period's dated lines into entries by kChave and lists each entry whose debits and
// credits differ after rounding to cents. A second, prepared statement then fetches up to kLimite
// of that entry's lines.
void lancamentos(db::Connection& c, Saida& s, const Periodo& p)
{
    db::Query q(c);
    // GROUP BY 1 to 7 covers the seven key columns. Rounding in HAVING keeps cent-level noise out
    // of the findings.
    q.open(QStringLiteral("SELECT ") + kChave + QStringLiteral(", SUM(COALESCE(L.DEBIT, 0)) DEB, SUM(COALESCE(L.CREDI, 0)) CRE "
                                                                "FROM CONDIA_TCE L WHERE L.DATAE IS NOT NULL")
           + condicaoPeriodo(p, QStringLiteral("L.DATAE"))
           + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7 "
                            "HAVING ROUND(SUM(COALESCE(L.DEBIT, 0)) - SUM(COALESCE(L.CREDI, 0)), 2) <> 0 ORDER BY 1, 2, 3, 4, 5, 6, 7"));
    // IS NOT DISTINCT FROM lets a null key part match a null column, which '=' would not. The CASE
    // guards mirror kChave, so a part nulled in the key is not compared.
    db::Statement linhas(c, QStringLiteral(
        "SELECT L.SEQUENCIA, L.DATAE, L.BALCO, L.DEBIT, L.CREDI FROM CONDIA_TCE L "
        "WHERE L.DATAE >= ? AND L.DATAE < ? AND (CASE WHEN L.IE = 36 THEN 35 ELSE L.IE END) IS NOT DISTINCT FROM ? AND L.IMP IS NOT DISTINCT FROM ? "
        "AND (L.IE NOT IN (2, 3) OR L.EVENTO IS NOT DISTINCT FROM ?) "
        "AND (L.IE NOT IN (1, 2, 3, 35, 36) OR (L.VINGRUPO IS NOT DISTINCT FROM ? AND L.VINCODIGO IS NOT DISTINCT FROM ?)) "
        "AND (L.IE NOT IN (2, 3, 35, 36) OR L.UG IS NOT DISTINCT FROM ?) "
        "ORDER BY L.SEQUENCIA"));
    int n = 0;
    // n counts entries, capping the findings at kLimite entries.
    for (; !q.eof() && n < kLimite; q.next(), ++n) {
        const QDate dia = q.field(QStringLiteral("DIA")).toDate();
        // a closing's zeroing lines (35) and their result line (36) are one entry
        const QString ie = q.text(QStringLiteral("IE")) == QLatin1String("35") ? QStringLiteral("35/36") : q.text(QStringLiteral("IE"));
        const QString imp = q.text(QStringLiteral("IMP"));
        QString chave = QStringLiteral("DATA %1  IE %2  IMP %3").arg(data(dia), ie, imp);
        if (!q.field(QStringLiteral("EV")).isNull())
            chave += QStringLiteral("  EVENTO ") + q.text(QStringLiteral("EV"));
        if (!q.field(QStringLiteral("VG")).isNull() || !q.field(QStringLiteral("VC")).isNull())
            chave += QStringLiteral("  VÍNCULO %1/%2").arg(q.text(QStringLiteral("VG")), q.text(QStringLiteral("VC")));
        if (!q.field(QStringLiteral("U")).isNull())
            chave += QStringLiteral("  ENTIDADE ") + q.text(QStringLiteral("U"));
        const double deb = q.field(QStringLiteral("DEB")).toDouble(), cre = q.field(QStringLiteral("CRE")).toDouble();
        // The prepared statement is re-run for each entry, with the bounds set to the entry's day
        // through the next day.
        linhas.clearParams();
        linhas.setDate(0, dia);
        linhas.setDate(1, dia.addDays(1));
        // IE carries the folded 35 for both 35 and 36, matching the CASE in the WHERE.
        linhas.setValue(2, q.field(QStringLiteral("IE")));
        linhas.setValue(3, q.field(QStringLiteral("IMP")));
        linhas.setValue(4, q.field(QStringLiteral("EV")));
        linhas.setValue(5, q.field(QStringLiteral("VG")));
        linhas.setValue(6, q.field(QStringLiteral("VC")));
        linhas.setValue(7, q.field(QStringLiteral("U")));
        linhas.execute();
        QList<std::pair<QString, qint64>> itens;
        // Lines beyond kLimite are not fetched.
        while (linhas.fetch() && itens.size() < kLimite) {
            const qint64 seq = linhas.asInt64(0);
            itens.append({textoLinha(seq, linhas.asDateTime(1).date(), linhas.asString(2), linhas.asDouble(3), linhas.asDouble(4)), seq});
        }
        linhas.close();
        // The entry's finding spans its first to last listed sequence, which come in ascending
        // order. With no line found, both are 0.
        const Registros todas{itens.isEmpty() ? 0 : itens.first().second, itens.isEmpty() ? 0 : itens.last().second};
        s.acrescenta(chave + QStringLiteral(": DÉBITOS %1  CRÉDITOS %2  DIFERENÇA %3").arg(valor(deb), valor(cre), valor(deb - cre)), todas);
        for (const auto& [texto, seq] : itens)
            s.acrescenta(texto, Registros{seq, seq});
    }
}

// Headings (a title in TITCO, no account, no amount) are not entries.
const QString kNaoTitulo = QStringLiteral("(COALESCE(TRIM(L.BALCO), '') <> '' OR COALESCE(L.DEBIT, 0) <> 0 OR COALESCE(L.CREDI, 0) <> 0)");

// Lists up to kLimite non-heading lines in the period whose account is blank, missing from the
// chart, or a chart entry with an empty GRUPO.
void contas(db::Connection& c, Saida& s, const Periodo& p)
{
    db::Query q(c);
    q.open(QStringLiteral("SELECT FIRST %1 L.SEQUENCIA, L.DATAE, L.BALCO, L.DEBIT, L.CREDI, P.BALCO NOPLANO, P.GRUPO "
                          "FROM CONDIA_TCE L LEFT JOIN CONPLA_TCE P ON P.BALCO = L.BALCO "
                          "WHERE ")
               .arg(kLimite)
           + kNaoTitulo + QStringLiteral(" AND (P.BALCO IS NULL OR COALESCE(TRIM(P.GRUPO), '') = '')") + condicaoPeriodo(p, QStringLiteral("L.DATAE"))
           + QStringLiteral(" ORDER BY L.SEQUENCIA"));
    for (; !q.eof(); q.next()) {
        // The order matters: a blank code also fails the join, so it is tested first. A null
        // NOPLANO means the code is not in the chart. Otherwise the account exists with no GRUPO.
        const QString motivo = q.text(QStringLiteral("BALCO")).trimmed().isEmpty()   ? QStringLiteral(" - SEM CONTA")
                               : q.field(QStringLiteral("NOPLANO")).isNull() ? QStringLiteral(" - CONTA FORA DO PLANO")
                                                                               : QStringLiteral(" - CONTA SINTÉTICA");
        const qint64 seq = q.field(QStringLiteral("SEQUENCIA")).toLongLong();
        s.acrescenta(textoLinha(seq, q.field(QStringLiteral("DATAE")).toDateTime().date(), q.text(QStringLiteral("BALCO")),
                                q.field(QStringLiteral("DEBIT")).toDouble(), q.field(QStringLiteral("CREDI")).toDouble())
                         + motivo,
                     Registros{seq, seq});
    }
}

void datas(db::Connection& c, Saida& s)
{
    // The fiscal year is MEXER of the first CADCLI row. A non-numeric value gives 0, and then
    // every dated line is listed. This check does not use the period.
    const int ano = c.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI")).toString().trimmed().toInt();
    db::Query q(c);
    q.open(QStringLiteral("SELECT FIRST %1 L.SEQUENCIA, L.DATAE, L.BALCO, L.DEBIT, L.CREDI FROM CONDIA_TCE L WHERE ").arg(kLimite) + kNaoTitulo
           + QStringLiteral(" AND (L.DATAE IS NULL OR EXTRACT(YEAR FROM L.DATAE) <> %1) ORDER BY L.SEQUENCIA").arg(ano));
    for (; !q.eof(); q.next())
        linhaDe(s, q);
}

// Compares each chart account's CREDIT and DEBIT with the journal sums of the codes it covers,
// listing at most kLimite mismatching accounts.
void totaisDoPlano(db::Connection& c, Saida& s)
{
    // the chart's totals are the closing's: without one there is nothing to compare
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)")).toLongLong() == 0)
        return;
    struct Soma {
        double credito = 0, debito = 0;
        qint64 primeira = 0;
    };
    // The QMap keeps codes sorted, so lowerBound(cobre) starts the run of every code with that
    // prefix.
    QMap<QString, Soma> porConta;
    db::Query j(c);
    j.open(QStringLiteral("SELECT BALCO, SUM(COALESCE(CREDI, 0)) C, SUM(COALESCE(DEBIT, 0)) D, MIN(SEQUENCIA) S FROM CONDIA_TCE "
                          "WHERE COALESCE(TRIM(BALCO), '') <> '' GROUP BY BALCO"));
    for (; !j.eof(); j.next())
        porConta.insert(j.text(QStringLiteral("BALCO")).trimmed(),
                        {j.field(QStringLiteral("C")).toDouble(), j.field(QStringLiteral("D")).toDouble(), j.field(QStringLiteral("S")).toLongLong()});
    db::Query q(c);
    q.open(QStringLiteral("SELECT BALCO, GRUPO, CREDIT, DEBIT FROM CONPLA_TCE ORDER BY BALCO"));
    int n = 0;
    for (; !q.eof() && n < kLimite; q.next()) {
        const QString balco = q.text(QStringLiteral("BALCO")).trimmed();
        const bool analitica = !q.text(QStringLiteral("GRUPO")).trimmed().isEmpty();
        // An analytic account covers only its own code. A synthetic one covers every code starting
        // with its first nivel(balco) characters: 11100000000 has level 3 and so covers prefix
        // "111".
        const QString cobre = analitica ? balco : balco.left(nivel(balco));
        Soma esperado;
        for (auto it = porConta.lowerBound(cobre); it != porConta.end() && it.key().startsWith(cobre); ++it) {
            // For an analytic account the run may include longer codes sharing its digits; only
            // the exact match is added.
            if (analitica && it.key() != balco)
                continue;
            esperado.credito += it->credito;
            esperado.debito += it->debito;
            // primeira keeps the smallest non-zero first sequence among the covered codes, so the
            // finding points at the earliest contributing line.
            if (esperado.primeira == 0 || (it->primeira != 0 && it->primeira < esperado.primeira))
                esperado.primeira = it->primeira;
        }
        const double credito = q.field(QStringLiteral("CREDIT")).toDouble(), debito = q.field(QStringLiteral("DEBIT")).toDouble();
        if (centavos(credito) == centavos(esperado.credito) && centavos(debito) == centavos(esperado.debito))
            continue;
        // Only mismatches count toward kLimite.
        ++n;
        s.acrescenta(QStringLiteral("CONTA %1  PLANO: D %2  C %3   DIÁRIO: D %4  C %5")
                         .arg(balco, valor(debito), valor(credito), valor(esperado.debito), valor(esperado.credito)),
                     Registros{esperado.primeira, esperado.primeira});
    }
}

// For each closing in FINAL with a readable DATA, lists up to kLimite account groups of classes 3
// to 6 in the closing's scope whose balance up to the end of that day is not zero to the cent. A
// closing whose DATA does not parse is skipped.
void encerramento(db::Connection& c, Saida& s)
{
    db::Query f(c);
    f.open(QStringLiteral("SELECT TIPO, VINGRUPO, VINCODIGO, EMPRESA, DATA FROM FINAL"));
    for (; !f.eof(); f.next()) {
        QDate ate;
        if (!text::strToDate(f.text(QStringLiteral("DATA")).trimmed(), ate))
            continue;
        // the scope as the closing procedure reads it
        const int tipo = f.field(QStringLiteral("TIPO")).toInt();
        const QString vg = f.text(QStringLiteral("VINGRUPO")).trimmed(), vc = f.text(QStringLiteral("VINCODIGO")).trimmed();
        const QString empresa = QString::number(f.field(QStringLiteral("EMPRESA")).toInt());
        QString escopo;
        // TIPO picks the scope. 2 excludes link groups with ADMINISTRACAO 'I'. 3 is one link
        // group, narrowed to one code when VINCODIGO is given. 5 is one entity, and 6 the entities
        // of a TABEMPREL group. Any other type covers the whole journal.
        switch (tipo) {
        case 2: escopo = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM VINGRUPO G WHERE G.VINGRUPO = L.VINGRUPO AND G.ADMINISTRACAO = 'I')"); break;
        case 3:
            escopo = QStringLiteral(" AND L.VINGRUPO = ") + db::quoted(vg);
            if (!vc.isEmpty())
                escopo += QStringLiteral(" AND L.VINCODIGO = ") + db::quoted(vc);
            break;
        case 5: escopo = QStringLiteral(" AND L.UG = ") + empresa; break;
        case 6: escopo = QStringLiteral(" AND L.UG IN (SELECT R.EMPRESA FROM TABEMPREL R WHERE R.GRUPO = %1)").arg(empresa); break;
        default: break;
        }
        db::Query q(c);
        // The string range BALCO >= '3' and < '7' takes codes starting with 3, 4, 5 or 6.
        q.open(QStringLiteral("SELECT FIRST %1 L.VINGRUPO, L.VINCODIGO, L.UG, L.BALCO, SUM(COALESCE(L.DEBIT, 0)) D, SUM(COALESCE(L.CREDI, 0)) C, "
                              "MAX(L.SEQUENCIA) S FROM CONDIA_TCE L WHERE L.BALCO >= '3' AND L.BALCO < '7' AND L.DATAE < '%2'")
                   .arg(kLimite)
                   .arg(text::sqlDateMDY(ate.addDays(1)))
               + escopo
               + QStringLiteral(" GROUP BY 1, 2, 3, 4 HAVING ROUND(SUM(COALESCE(L.DEBIT, 0)) - SUM(COALESCE(L.CREDI, 0)), 2) <> 0 ORDER BY 1, 2, 3, 4"));
        for (; !q.eof(); q.next()) {
            // Each finding points at the group's last sequence.
            const qint64 seq = q.field(QStringLiteral("S")).toLongLong();
            s.acrescenta(QStringLiteral("FINALIZADO EM %1: VÍNCULO %2/%3  ENTIDADE %4  CONTA %5  SALDO %6")
                             .arg(data(ate), q.text(QStringLiteral("VINGRUPO")), q.text(QStringLiteral("VINCODIGO")), q.text(QStringLiteral("UG")),
                                  q.text(QStringLiteral("BALCO")).trimmed(),
                                  valor(q.field(QStringLiteral("D")).toDouble() - q.field(QStringLiteral("C")).toDouble())),
                         Registros{seq, seq});
        }
    }
}

// Compares, day by day, the totals of the rows the Diário printout selects with the totals of
// every dated journal line in the period. For each mismatched day, up to kLimite days in all, it
// lists up to 50 lines with an amount whose account is not in the chart.
void totaisPorDia(db::Connection& c, Saida& s, const Periodo& p)
{
    struct Dia {
        double debito = 0, credito = 0;
    };
    // `origem`: a statement's FROM and WHERE over CONDIA_TCE
    const auto somas = [&c](const QString& origem) {
        QMap<QDate, Dia> m;
        db::Query q(c);
        q.open(QStringLiteral("SELECT CAST(CONDIA_TCE.DATAE AS DATE) DIA, SUM(COALESCE(CONDIA_TCE.DEBIT, 0)) D, SUM(COALESCE(CONDIA_TCE.CREDI, 0)) C ")
               + origem + QStringLiteral(" GROUP BY 1"));
        for (; !q.eof(); q.next())
            if (!q.field(QStringLiteral("DIA")).isNull())
                m.insert(q.field(QStringLiteral("DIA")).toDate(), {q.field(QStringLiteral("D")).toDouble(), q.field(QStringLiteral("C")).toDouble()});
        return m;
    };
    diarioreport::Selecao sel;
    sel.de = p.de;
    sel.ate = p.ate;
    // the Diário's own rows (its statement from FROM on): what its day totals add up
    const QString comando = diarioreport::comando(diarioreport::Modo::Diario, sel);
    // Cuts the Diário command at its first " from ", in any case, and reuses its FROM and WHERE,
    // so the sums cover exactly the printout's rows.
    const QMap<QDate, Dia> livro = somas(comando.mid(comando.indexOf(QLatin1String(" from "), 0, Qt::CaseInsensitive)));
    const QMap<QDate, Dia> diario = somas(QStringLiteral("FROM CONDIA_TCE WHERE CONDIA_TCE.DATAE IS NOT NULL")
                                          + condicaoPeriodo(p, QStringLiteral("CONDIA_TCE.DATAE")));
    db::Statement fora(c, QStringLiteral("SELECT FIRST 50 L.SEQUENCIA, L.DATAE, L.BALCO, L.DEBIT, L.CREDI FROM CONDIA_TCE L "
                                         "WHERE L.DATAE >= ? AND L.DATAE < ? AND NOT EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = L.BALCO) "
                                         "AND (COALESCE(L.DEBIT, 0) <> 0 OR COALESCE(L.CREDI, 0) <> 0) ORDER BY L.SEQUENCIA"));
    int n = 0;
    for (auto it = diario.begin(); it != diario.end() && n < kLimite; ++it) {
        if (p.ate.isValid() && it.key() > p.ate)
            continue; // the Diário's upper bound is the day itself
        // A day missing from the Diário reads as zero totals, so it is reported whenever the
        // journal has amounts on that day.
        const Dia l = livro.value(it.key());
        if (centavos(l.debito) == centavos(it->debito) && centavos(l.credito) == centavos(it->credito))
            continue;
        ++n;
        // This summary finding carries no Registros; only the lines listed under it point at
        // sequences.
        s.acrescenta(QStringLiteral("DIA %1  DIÁRIO: D %2  C %3   LANÇAMENTOS: D %4  C %5")
                         .arg(data(it.key()), valor(l.debito), valor(l.credito), valor(it->debito), valor(it->credito)));
        // The prepared statement is re-run for each mismatched day with that day's bounds.
        fora.clearParams();
        fora.setDate(0, it.key());
        fora.setDate(1, it.key().addDays(1));
        fora.execute();
        while (fora.fetch()) {
            const qint64 seq = fora.asInt64(0);
            s.acrescenta(textoLinha(seq, fora.asDateTime(1).date(), fora.asString(2), fora.asDouble(3), fora.asDouble(4)) + QStringLiteral(" - FORA DO DIÁRIO"),
                         Registros{seq, seq});
        }
        fora.close();
    }
}

} // namespace

// Returns the same entry-key expressions that lancamentos groups by.
QString chaveDoLancamento() { return kChave; }

int nivel(const QString& conta)
{
    // The level follows the length left after trailing zeros are removed. Up to 1 gives 1, and 2
    // or 3 stay as they are. Longer lengths round up to 5, 7, 9 or 11. "11101000000" keeps 5
    // digits and gives 5; "11101010000" keeps 7 and gives 7.
    const QString balco = conta.trimmed();
    int k = int(balco.size());
    while (k > 0 && balco[k - 1] == QLatin1Char('0'))
        --k;
    if (k <= 1)
        return 1;
    if (k <= 3)
        return k;
    for (int fim : {5, 7, 9})
        if (k <= fim)
            return fim;
    return 11;
}

QList<verificacoes::Verificacao> verificacoesLivros(const Periodo& p)
{
    using verificacoes::Verificacao;
    // The list order is the checks' order in the table. The checks that filter by period capture p
    // by value.
    QList<Verificacao> t;
    const auto calculada = [&t](const QString& titulo, const QString& solucao, std::function<void(db::Connection&, Saida&)> f) {
        Verificacao v;
        v.cabecalho = {titulo};
        v.solucao = {QStringLiteral("SOLUÇÃO: ") + solucao};
        v.calcula = std::move(f);
        t.append(std::move(v));
    };
    calculada(QStringLiteral("LANÇAMENTOS QUE NÃO FECHAM (DÉBITOS DIFERENTES DOS CRÉDITOS)"),
              QStringLiteral("CORRIJA OS VALORES NA MANUTENÇÃO DO DIÁRIO OU GERE NOVAMENTE O PERÍODO."),
              [p](db::Connection& c, Saida& s) { lancamentos(c, s, p); });
    calculada(QStringLiteral("LINHAS SEM CONTA, COM CONTA FORA DO PLANO OU EM CONTA SINTÉTICA"),
              QStringLiteral("INFORME UMA CONTA ANALÍTICA DO PLANO DE CONTAS NAS LINHAS ACIMA."),
              [p](db::Connection& c, Saida& s) { contas(c, s, p); });
    calculada(QStringLiteral("LINHAS SEM DATA OU FORA DO EXERCÍCIO"), QStringLiteral("CORRIJA A DATA DAS LINHAS ACIMA."),
              [](db::Connection& c, Saida& s) { datas(c, s); });
    calculada(QStringLiteral("TOTAIS DO PLANO DE CONTAS DIFERENTES DO DIÁRIO"),
              QStringLiteral("FINALIZE O DIÁRIO NOVAMENTE PARA RECALCULAR OS TOTAIS DO PLANO."),
              [](db::Connection& c, Saida& s) { totaisDoPlano(c, s); });
    calculada(QStringLiteral("CONTAS DAS CLASSES 3 A 6 COM SALDO APÓS A FINALIZAÇÃO"),
              QStringLiteral("FINALIZE O DIÁRIO NOVAMENTE NA DATA E ESCOPO DA FINALIZAÇÃO."),
              [](db::Connection& c, Saida& s) { encerramento(c, s); });
    calculada(QStringLiteral("TOTAIS POR DIA DO DIÁRIO DIFERENTES DOS LANÇAMENTOS"),
              QStringLiteral("AS LINHAS FORA DO DIÁRIO PRECISAM DE UMA CONTA DO PLANO."),
              [p](db::Connection& c, Saida& s) { totaisPorDia(c, s, p); });
    return t;
}

Resultado confere(db::Connection& ano, const Periodo& p)
{
    Resultado r;
    r.tabela = verificacoesLivros(p);
    // The table is kept beside its execution so Resultado can render both.
    r.execucao = verificacoes::executa(ano, r.tabela, verificacoes::AoFalhar::Continua);
    return r;
}

QStringList achados(db::Connection& ano, const QDate& de, const QDate& ate)
{
    const Resultado r = confere(ano, {de, ate});
    QStringList linhas = r.texto();
    // A failure message is appended after the findings.
    if (!r.execucao.falha.isEmpty())
        linhas << QStringLiteral("FALHA NA CONFERÊNCIA: ") + r.execucao.falha;
    return linhas;
}

std::optional<Linha> linha(db::Connection& ano, qint64 sequencia)
{
    db::Query q(ano);
    q.open(QStringLiteral("SELECT SEQUENCIA, DATAE, BALCO FROM CONDIA_TCE WHERE SEQUENCIA = %1").arg(sequencia));
    // No line with that sequence gives nullopt.
    if (q.eof())
        return std::nullopt;
    return Linha{sequencia, q.field(QStringLiteral("DATAE")).toDateTime().date(), q.text(QStringLiteral("BALCO")).trimmed()};
}

} // namespace conferencialivros
