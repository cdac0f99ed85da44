/*
 * Checks the routine events of the rule book against a year's database without writing anything.
 * confere loads every group of the chosen events in event and group order and reads the chart's
 * account codes once. It then runs each group's statement through executa, which adds the VALOR
 * column in cents to the event's debit or credit side and records accounts the chart cannot
 * resolve. Resultado turns those totals into the printed listing and an exit code.
 */
#include "ConfereEventos.h"

#include "TabelaEventos.h"
#include "journal/ContaLancamento.h"
#include "platform/db/ClientDataSet.h"
#include "platform/text/Formats.h"

#include <QSet>
#include <cmath>

namespace confere {

namespace {

// One row of the EVENTO and GRUPO join, with every column kept as text; dc picks the side the
// group's values go to.
struct Grupo {
    QString evento, nome, grupo, sql, data, conta, desdobrar, dc;
};

std::vector<Grupo> gruposRotina(db::Connection& eventos, const QString& evento)
{
    QString sql = QStringLiteral(
        "SELECT EVENTO.EVENTO, EVENTO.NOME, GRUPO.GRUPO, GRUPO.SQL, GRUPO.DATA, GRUPO.CONTA, GRUPO.DESDOBRAR, GRUPO.D_C "
        "FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO=GRUPO.EVENTO  WHERE EVENTO.LANCAMENTO='D'");
    // An empty evento leaves this filter off and brings every routine event.
    if (!evento.isEmpty())
        sql += QStringLiteral(" AND EVENTO.EVENTO=") + db::quoted(evento);
    // This ordering is required because confere starts a new Evento whenever the event code
    // differs from the previous group's.
    sql += QStringLiteral(" ORDER BY EVENTO.EVENTO,GRUPO.GRUPO");
    std::vector<Grupo> out;
    db::Query q(eventos);
    for (q.open(sql); !q.eof(); q.next())
        out.push_back({q.text(QStringLiteral("EVENTO")), q.text(QStringLiteral("NOME")), q.text(QStringLiteral("GRUPO")),
                       q.text(QStringLiteral("SQL")), q.text(QStringLiteral("DATA")), q.text(QStringLiteral("CONTA")),
                       q.text(QStringLiteral("DESDOBRAR")), q.text(QStringLiteral("D_C"))});
    return out;
}

QSet<QString> plano(db::Connection& ano)
{
    QSet<QString> contas;
    db::Query q(ano);
    for (q.open(QStringLiteral("select BALCO from CONPLA_TCE")); !q.eof(); q.next())
        contas.insert(q.text(QStringLiteral("BALCO")).trimmed());
    return contas;
}

// Cents pass through double only for display, so 123456 becomes 1234.56 before the pattern is
// applied.
QString dinheiro(qint64 centavos) { return text::formatFloat(QStringLiteral("#,##0.00"), double(centavos) / 100.0); }

// Runs one group into its event's totals.
void executa(db::Connection& ano, const Grupo& g, const evento::Escopo& escopo, const QSet<QString>& contas, Evento& ev)
{
    const QString rotulo = QStringLiteral("GR ") + g.grupo + QStringLiteral(": ");
    evento::Comando cmd;
    try {
        cmd = evento::comandoGrupo(g.sql, g.data, escopo);
    } catch (const evento::SemWhere&) {
        ev.erros << rotulo + evento::SemWhere::texto();
        return;
    }
    db::ClientDataSet linhas(QStringLiteral("CdsAtualiza"));
    linhas.connection = &ano;
    linhas.commandText = cmd.sql;
    try {
        linhas.open();
        // The entity filter narrows the opened rows, so it changes what is counted but not the
        // statement sent to the database.
        if (!cmd.filtroEntidade.isEmpty()) {
            linhas.setFilter(cmd.filtroEntidade);
            linhas.setFiltered(true);
        }
    } catch (const db::DbError& e) {
        ev.erros << rotulo + e.text();
        return;
    }
    const int valor = linhas.fieldIndex(QStringLiteral("VALOR"));
    if (valor < 0) {
        ev.erros << rotulo + QStringLiteral("o resultado não tem a coluna VALOR");
        return;
    }
    const int desdobrar = linhas.fieldIndex(QStringLiteral("DESDOBRAR"));
    // The DESDOBRAR column is required only when the group names a split; otherwise an empty text
    // is passed for it.
    const bool desdobra = !g.desdobrar.trimmed().isEmpty();
    if (desdobra && desdobrar < 0) {
        ev.erros << rotulo + QStringLiteral("o resultado não tem a coluna DESDOBRAR");
        return;
    }
    // Only a D_C of exactly "D" is a debit; any other value, blank included, goes to the credit
    // side.
    qint64& lado = g.dc == QLatin1String("D") ? ev.debito : ev.credito;
    auto existe = [&contas](const QString& c) { return contas.contains(c); };
    for (int i = 0; i < linhas.recordCount(); ++i) {
        ++ev.linhas;
        // Each value is rounded to whole cents before it is added, so the sums stay exact
        // integers: 12.34 adds 1234.
        lado += qint64(std::llround(linhas.valueAt(i, valor).toDouble() * 100.0));
        const QString conta = contalancamento::contaDaLinha(g.conta, g.desdobrar, desdobra ? linhas.valueAt(i, desdobrar).toString() : QString());
        if (contalancamento::resolveConta(conta, existe).isEmpty()) {
            const QString item = conta + QStringLiteral(" (GR ") + g.grupo + QLatin1Char(')');
            // An unresolved account is listed once per group, however many rows name it.
            if (!ev.naoResolvidas.contains(item))
                ev.naoResolvidas << item;
        }
    }
}

} // namespace

int Resultado::codigoSaida() const
{
    // A failing event gives 1 even when the run finished, and an interrupted run gives 1 even when
    // every event checked so far passed.
    for (const Evento& e : eventos)
        if (!e.ok())
            return 1;
    return interrompido ? 1 : 0;
}

QStringList Resultado::linhas() const
{
    QStringList out;
    // A negative width in arg left-aligns, so the event code is padded on its right and the
    // numeric columns on their left.
    out << QStringLiteral("%1 %2 %3 %4 %5  %6")
               .arg(QStringLiteral("EVENTO"), -10)
               .arg(QStringLiteral("DÉBITO"), 18)
               .arg(QStringLiteral("CRÉDITO"), 18)
               .arg(QStringLiteral("DIFERENÇA"), 18)
               .arg(QStringLiteral("LINHAS"), 8)
               .arg(QStringLiteral("SITUAÇÃO"));
    for (const Evento& e : eventos) {
        // The situation reads NÃO FECHA when debits and credits differ, and ERRO when they agree
        // but an account or a group failed.
        out << QStringLiteral("%1 %2 %3 %4 %5  %6")
                   .arg(e.evento, -10)
                   .arg(dinheiro(e.debito), 18)
                   .arg(dinheiro(e.credito), 18)
                   .arg(dinheiro(e.diferenca()), 18)
                   .arg(e.linhas, 8)
                   .arg(e.ok() ? QStringLiteral("OK") : e.diferenca() ? QStringLiteral("NÃO FECHA") : QStringLiteral("ERRO"));
        out << QStringLiteral("           ") + e.nome;
        for (const QString& c : e.naoResolvidas)
            out << QStringLiteral("           conta não resolvida no plano: ") + c;
        for (const QString& c : e.erros)
            out << QStringLiteral("           ") + c;
    }
    if (interrompido)
        out << QStringLiteral("Conferência interrompida pelo usuário.");
    return out;
}

Resultado confere(db::Connection& eventos, db::Connection& ano, const evento::Escopo& escopo, const QString& evento,
                  const Progresso& progresso)
{
    Resultado r;
    // the user's statements run as typed, in one read-only snapshot of the
    // year that is never committed: the chart and every group's rows agree
    // while other workstations write
    eventos::recusaSeEmTransacao(ano);
    const db::Transaction leitura(ano, db::Modo::Leitura);
    const db::Transaction leituraEventos(eventos, db::Modo::Leitura);
    const std::vector<Grupo> grupos = gruposRotina(eventos, evento);
    const QSet<QString> contas = plano(ano);
    int feitos = 0;
    for (const Grupo& g : grupos) {
        // The callback is told how many groups are already done; returning false stops before the
        // current group and marks the result as interrupted.
        if (progresso && !progresso(feitos, int(grupos.size()), g.evento)) {
            r.interrompido = true;
            break;
        }
        ++feitos;
        if (r.eventos.empty() || r.eventos.back().evento != g.evento) {
            Evento ev;
            ev.evento = g.evento;
            ev.nome = g.nome;
            r.eventos.push_back(ev);
        }
        // A group with blank SQL still opens its event, so an event whose groups are all blank
        // shows zero totals and OK.
        if (!g.sql.trimmed().isEmpty())
            executa(ano, g, escopo, contas, r.eventos.back());
    }
    return r;
}

} // namespace confere
