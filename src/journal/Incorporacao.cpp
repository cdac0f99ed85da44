/*
 * Generates the journal lines for a year's asset acquisitions or write-offs, and supplies the SQL
 * and texts the related screens use. executa reads the year from CADCLI and then runs inside
 * trabalho::executa. There it optionally marks unmarked rows, checks every candidate asset and
 * refuses the whole run if any fails. It then deletes the earlier lines of the same IE from both
 * journal tables and writes the new ones through one Escritor. Passes writes a patrimonial set and
 * an economic set per month, each under a heading line; amounts are summed in cents so totals
 * compare exactly.
 */
#include "Incorporacao.h"

#include "EscritorDiario.h"
#include "common/Rotinas.h"
#include "data/EsquemaAnual.h"
#include "data/Udados.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QMap>
#include <cmath>
#include <map>
#include <vector>

namespace incorporacao {

namespace {

// IMP codes that tag the patrimonial and the economic lines; the two accounts below take each
// month's counterpart line in those passes.
const QString kImpPatrimonial = QStringLiteral("600");
const QString kImpEconomico = QStringLiteral("601");
const QString kContaPatrimonial = QStringLiteral("391101");
const QString kContaEconomica = QStringLiteral("491101");
const QString kVinculo = QStringLiteral("001");

// One asset (acquisition) or one write-off, as the patrimonial pass takes it.
struct Item {
    QDate data;
    QString balco;
    double valor = 0;
    QString descricao;
    QString origem;
};

// Accepts only a whole number from 1900 to 2999 after trimming. Anything else, an empty text
// included, throws a DbError naming CADCLI.MEXER.
int anoNumerico(const QString& ano)
{
    bool ok = false;
    const int n = ano.trimmed().toInt(&ok);
    if (!ok || n < 1900 || n > 2999)
        throw db::DbError(QStringLiteral("Exercício inválido em CADCLI.MEXER: \"%1\"").arg(ano));
    return n;
}

// The mode's preparation, in the caller's transaction.
void marcaModo(db::Connection& c, Modo m)
{
    // Only rows with no mark are touched: acquisitions without an origin become 'C', and
    // write-offs without INCORPA become 'D', the mark that leItens and sqlLista select on.
    if (m == Modo::Aquisicoes)
        c.execute(QStringLiteral("UPDATE CADPAT SET ORIG='C' WHERE ORIG IS NULL"));
    else
        c.execute(QStringLiteral("UPDATE MOVBEM SET INCORPA='D' WHERE INCORPA IS NULL"));
}

struct Leitura {
    std::vector<Item> itens;
    QStringList recusas; // one line per asset refused
};

// The run's assets, each checked. Rows without a date or dated after the
// year are read too: the year's statement would leave them out unseen.
Leitura leItens(db::Connection& c, Modo m, int ano)
{
    // Rows dated before the year are never read; the lower bound is an ISO date literal.
    const QString inicio = QStringLiteral("'%1-01-01'").arg(ano);
    // the write-offs in date order: each month's lines together, whatever DTPAG says
    const QString sql = m == Modo::Aquisicoes
        ? QStringLiteral("select NATUR, CHAPA, DATAE, BALCO, VATO3, DISCR, ORIG from cadpat where datae is null or datae >= %1 "
                         "order by datae, natur, chapa").arg(inicio)
        : QStringLiteral("select CADPAT.NATUR, CADPAT.CHAPA, MOVBEM.DATA AS DATAE, CADPAT.BALCO, CADPAT.VATO3, CADPAT.DISCR, MOVBEM.INCORPA AS ORIG "
                         "from cadpat INNER JOIN MOVBEM ON MOVBEM.BEM=CADPAT.CHAPA AND MOVBEM.NATUR=CADPAT.NATUR "
                         "where MOVBEM.INCORPA='D' AND movbem.tipo='B' AND (MOVBEM.DATA IS NULL OR MOVBEM.DATA >= %1) "
                         "ORDER BY MOVBEM.DATA, CADPAT.DTPAG, MOVBEM.ID").arg(inicio);
    Leitura l;
    db::Query q(c);
    for (q.open(sql); !q.eof(); q.next()) {
        const QVariant data = q.field(QStringLiteral("DATAE"));
        const QVariant valor = q.field(QStringLiteral("VATO3"));
        Item i{data.isNull() ? QDate() : data.toDateTime().date(), q.text(QStringLiteral("BALCO")).trimmed(), 0, q.text(QStringLiteral("DISCR")),
               q.text(QStringLiteral("ORIG")).trimmed()};
        bool numero = false;
        // The value is converted only when present, so numero stays false for null and the checks
        // can tell "no value" from "not a number".
        if (!valor.isNull())
            i.valor = valor.toDouble(&numero);
        // Keeps the first reason in this order: missing value, unparsable or non-finite, negative,
        // missing date, year other than ano. A zero value passes and still gets its line.
        QString motivo;
        if (valor.isNull())
            motivo = QStringLiteral("sem valor");
        else if (!numero || !std::isfinite(i.valor))
            motivo = QStringLiteral("valor inválido (%1)").arg(valor.toString());
        else if (i.valor < 0)
            motivo = QStringLiteral("valor negativo (%1)").arg(text::formatFloat(QStringLiteral("#,##0.00"), i.valor));
        else if (!i.data.isValid())
            motivo = m == Modo::Aquisicoes ? QStringLiteral("sem data de aquisição") : QStringLiteral("baixa sem data");
        else if (i.data.year() != ano)
            motivo = QStringLiteral("data %1 fora do exercício de %2").arg(text::dateToStr(i.data)).arg(ano);
        if (motivo.isEmpty()) {
            l.itens.push_back(i);
            continue;
        }
        l.recusas << QStringLiteral("Chapa %1 (natureza %2) \"%3\", %4: %5")
                         .arg(q.text(QStringLiteral("CHAPA")).trimmed(), q.text(QStringLiteral("NATUR")).trimmed(), i.descricao.trimmed(),
                              i.data.isValid() ? text::dateToStr(i.data) : QStringLiteral("sem data"), motivo);
    }
    return l;
}

QString nomeOrigem(const QString& origem)
{
    if (origem == QLatin1String("C"))
        return QStringLiteral("COMPRA");
    if (origem == QLatin1String("D"))
        return QStringLiteral("DOAÇÃO");
    return origem.isEmpty() ? QStringLiteral("SEM ORIGEM") : origem;
}

// Cents, so that sums compare exactly.
qint64 centavos(double v) { return qRound64(v * 100.0); }

// Both passes write into one Escritor buffer through titulo and linha, which count every line in
// linhas; executa runs patrimonial and then economico.
class Passes {
public:
    Passes(escritordiario::Escritor& w, Modo m, int ano) : m_w(w), m_modo(m), m_ano(ano) {}

    // One line per item against the month's total on 391101; false when
    // the user asked to stop.
    bool patrimonial(const std::vector<Item>& itens, trabalho::Execucao& ex)
    {
        const trabalho::Progresso& a = ex.progresso();
        if (a.maximo)
            a.maximo(int(itens.size()));
        // std::map orders the months ascending, so lines come month by month whatever order the
        // items arrived in, with each month keeping its item order.
        std::map<int, std::vector<const Item*>> porMes;
        for (const Item& i : itens)
            porMes[i.data.month()].push_back(&i);
        int feitos = 0;
        for (const auto& [mes, doMes] : porMes) {
            const QDate d = dataDoMes(m_ano, mes);
            titulo(QStringLiteral("SISTEMA PATRIMONIAL"), kImpPatrimonial, d);
            qint64 total = 0;
            for (const Item* i : doMes) {
                // Acquisitions debit the asset's account and write-offs credit it; the counterpart
                // line takes the other side.
                linha(i->balco, aquisicao(), i->valor, i->descricao, kImpPatrimonial, d);
                total += centavos(i->valor);
                if (a.feitos)
                    a.feitos(++feitos);
                // Checked after each item. A stop leaves this month without its counterpart, and
                // executa returns Interrompido without sending the buffer.
                if (ex.parar())
                    return false;
            }
            // Cents keep the total exact: items of 100.00 and 50.25 give 15025 and a counterpart
            // of 150.25. A month whose items are all zero gets no counterpart.
            if (total != 0)
                linha(kContaPatrimonial, !aquisicao(), double(total) / 100.0, textoMes(), kImpPatrimonial, d);
        }
        return true;
    }

    // One line per group (month, account prefix, origin) with a positive sum
    // against the month's total on 491101.
    void economico(const std::vector<Item>& itens, const trabalho::Progresso& a, QStringList& semConta)
    {
        using Chave = std::tuple<int, QString, QString>;
        // Keyed by month, the first four characters of the account and the origin, so the map also
        // orders groups by month, then prefix, then origin.
        std::map<Chave, qint64> grupos;
        for (const Item& i : itens)
            grupos[{i.data.month(), i.balco.left(4), i.origem}] += centavos(i.valor);
        if (a.maximo)
            a.maximo(int(grupos.size()));
        int feitos = 0;
        // Month 0 means no month is open yet. fechaMes writes nothing while total is 0, so neither
        // the first call nor a run where every group is skipped dates a line with month 0.
        int mesAberto = 0;
        qint64 total = 0;
        auto fechaMes = [&] {
            if (total != 0)
                linha(kContaEconomica, !aquisicao(), double(total) / 100.0, textoMes(), kImpEconomico, dataDoMes(m_ano, mesAberto));
            total = 0;
        };
        for (const auto& [chave, soma] : grupos) {
            const auto& [mes, prefixo, origem] = chave;
            if (a.feitos)
                a.feitos(++feitos);
            // Groups summing to zero or less get no line, no heading and no share of the month
            // total, though they still advance the progress.
            if (soma <= 0)
                continue;
            if (mes != mesAberto) {
                fechaMes();
                mesAberto = mes;
                titulo(QStringLiteral("SISTEMA ECONOMICO"), kImpEconomico, dataDoMes(m_ano, mes));
            }
            // Write-offs always go to 441103 whatever the prefix and origin; acquisitions look the
            // pair up and may get an empty account.
            ContaEconomica ce = aquisicao() ? contaEconomica(prefixo, origem)
                                            : ContaEconomica{QStringLiteral("441103"), QStringLiteral("Desincorporação de Bens")};
            // An unmapped group is listed as prefix, origin name and month/year, e.g. prefix 3321
            // with origin C in month 3 gives "3321 COMPRA (03/ano)". Its line is still written
            // with an empty account.
            if (ce.conta.isEmpty())
                semConta << QStringLiteral("%1 %2 (%3/%4)").arg(prefixo, nomeOrigem(origem)).arg(mes, 2, 10, QLatin1Char('0')).arg(m_ano);
            linha(ce.conta, aquisicao(), double(soma) / 100.0, ce.descricao, kImpEconomico, dataDoMes(m_ano, mes));
            total += soma;
        }
        fechaMes();
    }

    long linhas = 0;

private:
    bool aquisicao() const { return m_modo == Modo::Aquisicoes; }
    QString textoMes() const { return aquisicao() ? QStringLiteral("Incorporação no Mes.") : QStringLiteral("Desincorporação no Mes."); }

    escritordiario::Linha base(const QString& imp, const QDate& d) const
    {
        escritordiario::Linha l;
        // IE comes from ieDe for the mode, the same value executa deletes by, so a rerun replaces
        // exactly this set.
        l.ie = ieDe(m_modo);
        l.imp = imp;
        l.vinGrupo = kVinculo;
        l.vinCodigo = kVinculo;
        l.data = QDateTime(d, QTime(0, 0));
        return l;
    }

    void titulo(const QString& texto, const QString& imp, const QDate& d)
    {
        escritordiario::Linha l = base(imp, d);
        l.titulo = texto;
        m_w.escreve(l);
        ++linhas;
    }

    void linha(const QString& conta, bool debito, double valor, const QString& historico, const QString& imp, const QDate& d)
    {
        escritordiario::Linha l = base(imp, d);
        l.conta = conta;
        l.debito = debito;
        l.valor = valor;
        l.historico = historico;
        m_w.escreve(l);
        ++linhas;
    }

    escritordiario::Escritor& m_w;
    Modo m_modo;
    int m_ano;
};

} // namespace

QString ano(db::Connection& c)
{
    db::Query q(c);
    q.open(QStringLiteral("select * from cadcli"));
    return q.eof() ? QString() : q.text(QStringLiteral("MEXER")).trimmed();
}

QDate dataDoMes(int ano, int mes)
{
    // December is dated the 30th; every other month takes the day funcoes::UltimoDiaMes returns
    // for that month and year.
    return QDate(ano, mes, mes == 12 ? 30 : funcoes::UltimoDiaMes(mes, ano));
}

ContaEconomica contaEconomica(const QString& prefixo, const QString& origem)
{
    if (origem == QLatin1String("D"))
        return {QStringLiteral("431103"), QStringLiteral("Incorporação de Bens")};
    if (origem != QLatin1String("C"))
        return {};
    static const QMap<QString, ContaEconomica> compras{
        {QStringLiteral("3311"), {QStringLiteral("412101"), QStringLiteral("Aquisição de Bens Móveis.")}},
        {QStringLiteral("3312"), {QStringLiteral("412102"), QStringLiteral("Constr e Aquisição de Bens Imóveis.")}},
        {QStringLiteral("3313"), {QStringLiteral("412103"), QStringLiteral("Constr e Aquis de Bens Nat Ind")}},
        {QStringLiteral("3342"), {QStringLiteral("412108"), QStringLiteral("Obras em Andamento.")}},
    };
    // A prefix not in the table yields a default ContaEconomica, whose empty account makes
    // economico list the group.
    return compras.value(prefixo);
}

QString sqlLista(Modo m, const QString& ano, bool soMarcadas)
{
    // Validates the year first, so a bad MEXER throws here; the number is then written straight
    // into the statement.
    const QString a = QString::number(anoNumerico(ano));
    if (m == Modo::Aquisicoes)
        return QStringLiteral("select * from cadpat where extract(year from datae)=") + a + QStringLiteral(" order by datae");
    return QStringLiteral("select CADPAT.DISCR,CADPAT.CHAPA,MOVBEM.DATA AS DATAE,CADPAT.BALCO,CADPAT.VATO3,CADPAT.NOTA,CADPAT.CODLO,CADPAT.DESDO,"
                          "CADPAT.CODIF,CADPAT.QUAN1,CADPAT.REQUI,MOVBEM.INCORPA ORIG from cadpat INNER JOIN MOVBEM ON MOVBEM.BEM=CADPAT.CHAPA "
                          "AND MOVBEM.NATUR=CADPAT.NATUR  where  ")
        + (soMarcadas ? QStringLiteral("MOVBEM.INCORPA='D' AND ") : QString())
        + QStringLiteral("movbem.tipo='B' AND  extract(year from MOVBEM.DATA)=") + a + QStringLiteral(" ORDER BY CADPAT.DTPAG");
}

QString sqlResumo(Modo m, const QString& ano, bool soMarcadas)
{
    const QString a = QString::number(anoNumerico(ano));
    if (m == Modo::Aquisicoes)
        return QStringLiteral("SELECT CONPLA.BALCO,CONPLA.TITCO,CADPAT.ORIG,SUM(CADPAT.VATO3)  AS TOTAL FROM CADPAT LEFT JOIN CONPLA ON "
                              "CONPLA.BALCO=CADPAT.BALCO  WHERE EXTRACT(YEAR FROM DATAE)=")
            + a + QStringLiteral(" GROUP BY CONPLA.BALCO,CADPAT.ORIG,CONPLA.TITCO ");
    return QStringLiteral("SELECT CONPLA.BALCO,CONPLA.TITCO,MOVBEM.INCORPA AS ORIG,SUM(CADPAT.VATO3)  AS TOTAL FROM CADPAT LEFT JOIN CONPLA ON "
                          "CONPLA.BALCO=CADPAT.BALCO INNER JOIN MOVBEM ON MOVBEM.NATUR=CADPAT.NATUR AND MOVBEM.BEM=CADPAT.CHAPA  where  ")
        + (soMarcadas ? QStringLiteral("movbem.incorpa='D' and ") : QString()) + QStringLiteral("movbem.tipo='B' AND extract(year from MOVBEM.DATA)=")
        + a + QStringLiteral("  GROUP BY CONPLA.BALCO,MOVBEM.INCORPA,CONPLA.TITCO ");
}

QString textoListaVazia(Modo m, const QString& ano)
{
    return (m == Modo::Aquisicoes ? QStringLiteral("Não foram encontrados cadastros patrimoniais efetuados no ano de ")
                                  : QStringLiteral("Não foram encontrados Movimento de Baixas patrimoniais efetuados no ano de "))
        + ano + QStringLiteral(" !");
}

void preparaModo(db::Connection& c, Modo m)
{
    if (m == Modo::Baixas)
        data::garanteColunaIncorpa(c); // a schema step, committed on its own before the marks use it
    auto t = db::Transaction::propria(c);
    marcaModo(c, m);
    t.commit();
}

QString pergunta(Modo m)
{
    return m == Modo::Aquisicoes ? QStringLiteral("Deseja realmente incorporar ou reincorporar os cadastros patrimoniais do exercício?")
                                 : QStringLiteral("Deseja realmente incorporar ou reincorporar as baixas patrimoniais do exercício?");
}

Resultado executa(data::Tdm& dm, const Pedido& pedido, const trabalho::Progresso& progresso)
{
    db::Connection& c = dm.Conexao;
    const Modo m = pedido.modo;
    Resultado r;
    int a = 0;
    try {
        if (m == Modo::Baixas && !c.inTransaction())
            data::garanteColunaIncorpa(c); // a column the run's transaction can use
        a = anoNumerico(ano(c));
    } catch (const db::DbError& e) {
        mensagens::Lista msgs;
        msgs.aviso(mensagens::kAtencao, e.text());
        if (progresso.mensagem)
            progresso.mensagem(msgs.itens().first());
        static_cast<trabalho::Resultado&>(r) = trabalho::recusado(msgs);
        return r;
    }

    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Incorporação de bens");
    e.descricao = (m == Modo::Aquisicoes ? QStringLiteral("aquisições de %1") : QStringLiteral("baixas de %1")).arg(a);
    e.chaves = {trabalho::kIncorporacao};
    e.de = QDate(a, 1, 1);
    e.ate = QDate(a, 12, 31);
    e.refazerEncerramento = pedido.refazerEncerramento;

    static_cast<trabalho::Resultado&>(r) = trabalho::executa(c, e, progresso, [&](trabalho::Execucao& ex) {
        // With preparaModo the marks are made inside the run before reading, so rows just marked
        // are read as well.
        if (pedido.preparaModo)
            marcaModo(c, m);
        const Leitura lidos = leItens(c, m, a);
        // Any invalid asset refuses the whole run before anything is deleted. At most 50 reasons
        // are listed: 73 refusals show 50 lines and "... e mais 23 bens."
        if (!lidos.recusas.isEmpty()) {
            constexpr int kLista = 50;
            QStringList linhas = lidos.recusas.mid(0, kLista);
            if (lidos.recusas.size() > kLista)
                linhas << QStringLiteral("... e mais %1 bens.").arg(lidos.recusas.size() - kLista);
            ex.mensagens().aviso(mensagens::kAtencao, QStringLiteral("Incorporação recusada: corrija no cadastro patrimonial os bens abaixo "
                                                                     "(valor ausente, negativo ou inválido, data ausente ou fora do exercício). "
                                                                     "Nada foi alterado.\n\n")
                                                          + linhas.join(QLatin1Char('\n')));
            return trabalho::Fim::Recusado;
        }
        escritordiario::Regras regras;
        // With paraNaRecusa, a refused line ends the batch, and envia's nonzero count then turns
        // the run into Falhou.
        regras.paraNaRecusa = true;
        // the asset accounts are six-digit codes: their titles come from the older chart
        regras.plano = QStringLiteral("SELECT BALCO, TITCO FROM CONPLA");
        // Gathers each distinct non-empty account missing from the chart for the final text,
        // besides returning the warning the writer records.
        regras.semConta = [&r](const QString& conta) {
            if (!conta.isEmpty() && !r.contasForaDoPlano.contains(conta))
                r.contasForaDoPlano << conta;
            return mensagens::aviso(mensagens::kAtencao, QStringLiteral("Conta não encontrada no plano de contas para lançamento! ") + conta);
        };
        escritordiario::Escritor w(dm, regras);
        w.abre(); // the journal's columns, before anything is deleted

        // the earlier set goes in the same transaction as the new one
        const int ie = ieDe(m);
        // Both journal tables lose only the earlier lines of this IE, so an acquisitions run
        // leaves the write-off lines alone, and the reverse.
        ex.exclui(QStringLiteral("CONDIA_TCE"), QStringLiteral("IE=%1").arg(ie));
        c.execute(QStringLiteral("DELETE FROM CONDIA WHERE IE=%1").arg(ie));
        // Checked after the deletes, so a year with no items still clears its earlier lines and
        // ends as concluded.
        if (lidos.itens.empty()) {
            ex.mensagens().simples(QStringLiteral("Nada a processar!!! Cancelado!!!"));
            return trabalho::Fim::Concluido;
        }
        Passes p(w, m, a);
        if (!p.patrimonial(lidos.itens, ex))
            return trabalho::Fim::Interrompido;
        p.economico(lidos.itens, ex.progresso(), r.gruposSemConta);
        if (ex.parar())
            return trabalho::Fim::Interrompido;
        // The buffered lines reach the database only here, after both passes have finished.
        if (w.envia() > 0) {
            // the database's refusal of a line, in the writer's words
            ex.mensagens().informacao(QStringLiteral("Ocorreram erros durante a incorporação! ") + w.mensagens.itens().last().texto);
            return trabalho::Fim::Falhou;
        }
        ex.ponto("gravando");
        ex.gravou(trabalho::Somas{w.gravadas, w.debito, w.credito});
        ex.semConta(w.semConta);
        r.bens = int(lidos.itens.size());
        r.linhas = p.linhas;
        QString texto = QStringLiteral("Incorporação efetuada com sucesso! Foram Incorporados %1 lançamentos.").arg(r.bens);
        if (!r.gruposSemConta.isEmpty())
            texto += QStringLiteral("\n\nGrupos sem conta econômica, lançados sem conta: ") + r.gruposSemConta.join(QStringLiteral(", "));
        if (!r.contasForaDoPlano.isEmpty())
            texto += QStringLiteral("\n\nContas fora do plano de contas, lançadas sem conta: ") + r.contasForaDoPlano.join(QStringLiteral(", "));
        ex.mensagens().simples(texto);
        // Groups or accounts left without an account make the end ComAchados rather than
        // Concluido, though their lines are written.
        return r.gruposSemConta.isEmpty() && r.contasForaDoPlano.isEmpty() ? trabalho::Fim::Concluido : trabalho::Fim::ComAchados;
    });
    // When r.alterou() is false, the counts and lists filled inside the run are cleared, so the
    // result carries none of them.
    if (!r.alterou()) {
        r.bens = 0;
        r.linhas = 0;
        r.gruposSemConta.clear();
        r.contasForaDoPlano.clear();
    }
    return r;
}

} // namespace incorporacao
