/*
 * Builds journal lines for tests straight from the events tables. withPeriod narrows a group's SQL
 * to a date range. eventLines runs every group of one kind of event on the year's database and
 * turns each result row into a line on one side only. currentAccountOpening derives opening lines
 * from the bank accounts' balances, and appendLines writes any such list to CONDIA_TCE in one
 * transaction. None of these functions keeps state between calls.
 */
#include "EventLines.h"

#include <cmath>
#include <stdexcept>

namespace testing {

namespace {
// Dates go into the spliced SQL as MM/dd/yyyy literals, so 5 March 2008 becomes '03/05/2008'.
QString sqlDate(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }
// Rounds to cents: 10.126 gives round(1012.6) = 1013, which is 10.13.
double money(double v) { return std::round(v * 100.0) / 100.0; }
} // namespace

QString withPeriod(const QString& sql, const QString& dateColumn, const QDate& from, const QDate& to)
{
    // The search runs on an upper-cased copy, so a lower-case "where" is found too. The last
    // occurrence is taken, and p + 5 points just past the keyword.
    const int p = sql.toUpper().lastIndexOf(QLatin1String("WHERE"));
    if (dateColumn.trimmed().isEmpty() || p < 0)
        return sql;
    // The range is half-open: the upper bound is the day after `to`, so rows at any time on `to`
    // still match. The trailing AND joins the group's own condition.
    return sql.left(p + 5)
        + QStringLiteral(" %1>='%2' AND %1<'%3' AND ").arg(dateColumn, sqlDate(from), sqlDate(to.addDays(1)))
        + sql.mid(p + 5);
}

QList<EventLine> eventLines(db::Connection& year, db::Connection& events, const QString& kind, const QDate& from, const QDate& to)
{
    QList<EventLine> lines;
    // Final events ("F") date their undated lines at the end of the period, and every other kind
    // dates them at its start.
    const QDate undated = kind == QLatin1String("F") ? to : from;
    db::Query ev(events);
    ev.open(QStringLiteral("SELECT EVENTO.EVENTO, GRUPO.GRUPO, GRUPO.D_C, GRUPO.DESDOBRAR, GRUPO.CONTA, GRUPO.SQL, GRUPO.DATA "
                           "FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO = GRUPO.EVENTO WHERE EVENTO.LANCAMENTO = %1 "
                           "ORDER BY EVENTO.EVENTO, GRUPO.GRUPO").arg(db::quoted(kind)));
    for (; !ev.eof(); ev.next()) {
        const QString evento = ev.text(QStringLiteral("EVENTO")).trimmed();
        const QString grupo = ev.text(QStringLiteral("GRUPO")).trimmed();
        // Any non-blank DESDOBRAR marks a group whose account comes from each result row instead
        // of from the group's CONTA.
        const bool desdobra = !ev.text(QStringLiteral("DESDOBRAR")).trimmed().isEmpty();
        // Only "D" selects the debit side; any other D_C value puts the whole amount on the credit
        // side.
        const bool debit = ev.text(QStringLiteral("D_C")).trimmed() == QLatin1String("D");
        db::Statement s(year, withPeriod(ev.text(QStringLiteral("SQL")), ev.text(QStringLiteral("DATA")), from, to));
        auto column = [&](const char* name, bool required) {
            const int i = s.columnIndex(QLatin1String(name));
            if (i < 0 && required)
                throw std::runtime_error(QStringLiteral("evento %1/%2 sem a coluna %3").arg(evento, grupo, QLatin1String(name)).toStdString());
            return i;
        };
        // Column positions are looked up before execute, so a group that lacks a required column
        // throws before any of its rows is read. DTLAN is required only for kind "D".
        const int valor = column("VALOR", true), vg = column("VINGRUPO", true), vc = column("VINCODIGO", true);
        const int empresa = column("EMPRESA", true), dtlan = column("DTLAN", kind == QLatin1String("D"));
        const int conta = desdobra ? column("DESDOBRAR", true) : -1;
        s.execute();
        while (s.fetch()) {
            EventLine l;
            l.evento = evento;
            l.grupo = grupo;
            // An account taken from the row is right-padded with zeros to 11 characters, so "2111"
            // becomes "21110000000".
            l.balco = conta >= 0 ? s.asString(conta).trimmed().leftJustified(11, QLatin1Char('0')) : ev.text(QStringLiteral("CONTA")).trimmed();
            l.vingrupo = s.asString(vg);
            l.vincodigo = s.asString(vc);
            l.ug = int(s.asInt64(empresa));
            // When the DTLAN column is missing or its value is NULL, the line gets the kind's
            // undated date.
            l.data = dtlan >= 0 && !s.isNull(dtlan) ? s.asDate(dtlan) : undated;
            (debit ? l.debit : l.credit) = money(s.asDouble(valor));
            lines << l;
        }
    }
    return lines;
}

QList<EventLine> currentAccountOpening(db::Connection& year, const QDate& date)
{
    QList<EventLine> lines;
    db::Query q(year);
    q.open(QStringLiteral("select * from descon ORDER BY VINGRUPO,VINCODIGO"));
    EventLine total;
    auto closeVinculo = [&] {
        // A vínculo whose balances add up to zero after rounding gets no credit line.
        if (money(total.credit) != 0)
            lines << total;
        total = EventLine();
    };
    for (; !q.eof(); q.next()) {
        const QString vg = q.text(QStringLiteral("VINGRUPO")), vc = q.text(QStringLiteral("VINCODIGO"));
        // Rows arrive sorted by VINGRUPO, VINCODIGO, so a change in either closes the previous
        // vínculo. The default-constructed total has a null vingrupo, which keeps the first row
        // from closing an empty one.
        if (!total.vingrupo.isNull() && (vg != total.vingrupo || vc != total.vincodigo))
            closeVinculo();
        const double saldo = money(q.field(QStringLiteral("SALDOINICIAL")).toDouble());
        const int ug = q.field(QStringLiteral("EMPRESA")).toInt();
        if (saldo != 0)
            lines << EventLine{QStringLiteral("0"), QStringLiteral("0"), q.text(QStringLiteral("BALCO_TCE")).trimmed(), vg, vc, ug, date, saldo, 0};
        // total is rebuilt on each row and carries the running credit, so it keeps the last row's
        // UG. For example, balances of 100 and 50 in one vínculo give debits of 100 and 50 and one
        // credit of 150.
        total = EventLine{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("24320000000"), vg, vc, ug, date, 0, total.credit + saldo};
    }
    closeVinculo();
    return lines;
}

void appendLines(db::Connection& year, const QList<EventLine>& lines, int ie)
{
    year.startTransaction();
    db::Statement ins(year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, DATAE, DEBIT, CREDI, IE, IMP, SEQ, VINGRUPO, VINCODIGO, UG, EVENTO) "
                                           "VALUES (0, ?, ?, ?, ?, ?, '1', ?, ?, ?, ?, ?)"));
    // SEQ continues after the table's highest value and starts at 1 on an empty table, so appended
    // lines keep increasing numbers.
    int seq = int(year.scalar(QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) FROM CONDIA_TCE")).toDouble());
    for (const EventLine& l : lines) {
        ins.setString(0, l.balco);
        ins.setDate(1, l.data);
        ins.setDouble(2, l.debit);
        ins.setDouble(3, l.credit);
        ins.setInt(4, ie);
        ins.setInt(5, ++seq);
        ins.setString(6, l.vingrupo);
        ins.setString(7, l.vincodigo);
        ins.setInt(8, l.ug);
        ins.setString(9, l.evento);
        ins.execute();
    }
    // The commit comes only after every insert has run.
    year.commit();
}

} // namespace testing
