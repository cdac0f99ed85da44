/*
 * Turns the journal screen's typed filter into SQL conditions, then builds the journal listing and
 * the totals query from them. It also fills the event and entity lists whose item texts the filter
 * later carries. condicoes is called first, and its result feeds comandoDiario and comandoTotais.
 */
#include "JournalFilter.h"

#include "catalogs/Entidades.h"
#include "platform/text/Formats.h"

namespace filtrodiario {

namespace {

// "dd/mm/yyyy" as the month/day/year literal; throws on a text that is no date.
QString dataSql(const QString& typed)
{
    QDate d;
    // Dates are written in month/day/year order. A text that strToDate rejects throws before any
    // condition is returned, so no half-built filter reaches the caller.
    if (!text::strToDate(typed.trimmed(), d))
        throw db::DbError(QStringLiteral("'%1' não é uma data válida").arg(typed.trimmed()));
    return text::sqlDateMDY(d);
}

// An untouched mask "  /  /    " trims to "/  /", so it counts as empty, the same as a blank text.
bool dataVazia(const QString& typed) { return typed.trimmed() == QLatin1String("/  /") || typed.trimmed().isEmpty(); }

QString codigo000(const QString& code)
{
    bool numeric = false;
    const double v = code.trimmed().toDouble(&numeric);
    // A numeric code is padded to three digits, so "1" becomes "001"; any other text is kept,
    // trimmed.
    return numeric ? text::formatFloat(QStringLiteral("000"), v) : code.trimmed();
}

} // namespace

Condicoes condicoes(const Filtro& f)
{
    Condicoes c;
    const QString evento = f.evento.trimmed();
    if (!evento.isEmpty() && evento != kSemFiltro)
        c.linhas << QStringLiteral("EVENTO=%1 ").arg(db::quoted(evento.section(QLatin1Char(' '), 0, 0)));
    if (!f.vingrupo.trimmed().isEmpty())
        c.linhas << QStringLiteral("VINGRUPO=%1").arg(db::quoted(f.vingrupo.trimmed()));
    if (!f.vincodigo.trimmed().isEmpty())
        c.linhas << QStringLiteral("VINCODIGO = %1").arg(db::quoted(f.vincodigo.trimmed()));
    const auto prefixo = [&c](const char* column, const QString& typed) {
        if (!typed.trimmed().isEmpty())
            c.linhas << QStringLiteral("%1 LIKE '%2%'").arg(QLatin1String(column), db::escaped(typed.trimmed()));
    };
    prefixo("BALCO", f.balco);
    prefixo("FONGRUPO", f.fongrupo);
    prefixo("FONCODIGO", f.foncodigo);
    if (!dataVazia(f.de))
        c.linhas << QStringLiteral("DATAE>='%1'").arg(dataSql(f.de));
    if (!dataVazia(f.ate))
        c.linhas << QStringLiteral("DATAE<='%1'").arg(dataSql(f.ate));
    // The totals are copied before the entity condition is added, so they sum the lines of every
    // entity.
    c.totais = c.linhas;
    const QString entidade = f.entidade.trimmed();
    if (!entidade.isEmpty() && entidade != kTodas)
        c.linhas << QStringLiteral("UG = %1").arg(db::quoted(entidade.left(3)));
    return c;
}

QString comandoDiario(const Condicoes& c)
{
    return QStringLiteral("SELECT CONDIA_TCE.* FROM CONDIA_TCE ") + QStringLiteral(" WHERE ") + c.linhas.join(QStringLiteral(" AND ")) + QStringLiteral(" ")
        + QStringLiteral("ORDER BY ") + QStringLiteral("DATAE,IE,IMP,UG,FONGRUPO,FONCODIGO,VINGRUPO,VINCODIGO,BALCO ");
}

QString comandoTotais(const Condicoes& c)
{
    // With no condition but the entity there is no totals query, and totais() then returns no
    // value.
    if (c.totais.isEmpty())
        return QString();
    return QStringLiteral("SELECT SUM(CONDIA_TCE.CREDI) CREDIT,SUM(CONDIA_TCE.DEBIT) DEBIT,SUM(CONDIA_TCE.CREDI)-SUM(CONDIA_TCE.DEBIT) SALDO FROM CONDIA_TCE WHERE ")
        + c.totais.join(QStringLiteral(" AND "));
}

QStringList itensEventos(db::Connection& eventos)
{
    QStringList itens{kSemFiltro};
    // Opening (I), routine (D) and final (F) events follow the no-filter item in that order, each
    // group ordered by code.
    for (const char* tipo : {"I", "D", "F"}) {
        db::Query q(eventos);
        q.open(QStringLiteral("SELECT EVENTO.* FROM EVENTO   WHERE EVENTO.LANCAMENTO='%1' ORDER BY EVENTO").arg(QLatin1String(tipo)));
        for (; !q.eof(); q.next())
            itens << codigo000(q.text(QStringLiteral("EVENTO"))) + QLatin1Char(' ') + q.text(QStringLiteral("NOME"));
    }
    return itens;
}

QStringList itensEntidades(db::Connection& ano)
{
    QStringList itens{kTodas};
    for (const entidades::Entidade& e : entidades::lista(ano))
        itens << text::formatFloat(QStringLiteral("000"), double(e.codigo)) + QStringLiteral(" - ") + e.nome.toUpper();
    return itens;
}

} // namespace filtrodiario
