/*
 * Small helpers shared by screens and services: version text, SQL LIKE filters built from search
 * text, decimal rounding, month length, mask removal and padding of fixed-width text.
 */
#include "Rotinas.h"

#include "platform/db/Connection.h"

#include <QDate>
#include <QStringList>
#include <cmath>

#ifndef DIARIO_VERSAO
// Used when the build defines no DIARIO_VERSAO.
#define DIARIO_VERSAO "0.0.0.0"
#endif

namespace funcoes {

QString VersaoSistema() { return QStringLiteral(DIARIO_VERSAO); }

QString MontaFiltroLike(const QString& column, const QString& search)
{
    QStringList terms;
    QString cur;
    for (QChar c : search) {
        if (c == QLatin1Char(';')) {
            terms << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    terms << cur;
    QString out;
    for (int i = 0; i < terms.size(); ++i) {
        QString t = terms[i].toUpper();
        // The first term matches at the start, later ones anywhere: "abc;de" gives 'ABC%' and
        // '%DE%', joined by AND.
        t = i == 0 ? t + QLatin1Char('%') : QLatin1Char('%') + t + QLatin1Char('%');
        if (i > 0)
            out += QStringLiteral(" AND ");
        out += QStringLiteral(" (Upper(") + column + QStringLiteral(") like '") + db::escaped(t) + QStringLiteral("')");
    }
    return out;
}

double Arredonda(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // the scaled value without binary noise (2.345 is stored as 2.34499...), then halves away from zero
    const double scaled = std::round(std::fabs(value) * scale * 1e6) / 1e6;
    return std::copysign(std::floor(scaled + 0.5) / scale, value);
}

void FechaConexoes() {}

int UltimoDiaMes(int month, int year)
{
    // December moves to January of the next year; the day before the first of the next month is
    // the last day, 29 for February 2024.
    const QDate next = month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    return next.addDays(-1).day();
}

QString TiraMascara(const QString& text)
{
    QString r = text;
    r.remove(QLatin1Char('-')).remove(QLatin1Char('.')).remove(QLatin1Char('/'));
    return r;
}

QString AlinhaDireita(const QString& text, int width) { return text.size() < width ? text.rightJustified(width, QLatin1Char(' ')) : text; }

QString CompletaDireita(const QString& text, const QString& fill, int width)
{
    // The fill is repeated width minus size times, so "AB", ".", 5 gives "AB..."; text at or over
    // the width is returned unchanged.
    return text.size() < width ? text + fill.repeated(width - int(text.size())) : text;
}

} // namespace funcoes
