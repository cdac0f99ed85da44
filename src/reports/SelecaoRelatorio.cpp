/*
 * Turns typed texts into dates and record numbers, throwing ErroConversao with the message to
 * show, and builds SQL condition fragments that the printouts join after their WHERE. Absent
 * values yield no condition rather than an error.
 */
#include "SelecaoRelatorio.h"

#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QStringList>

namespace selecao {

QDate data(const QString& texto)
{
    const QString t = texto.trimmed();
    // The empty mask "  /  /    " trims to "/  /".
    if (t.isEmpty() || t == QLatin1String("/  /"))
        return {};
    QDate d;
    if (!text::strToDate(t, d))
        throw ErroConversao(QStringLiteral("'%1' não é uma data válida.").arg(t).toStdString());
    return d;
}

std::pair<QDate, QDate> periodo(const QString& de, const QString& ate)
{
    const QDate d = data(de), a = data(ate);
    // Refused only when both ends are set; an open end never conflicts.
    if (d.isValid() && a.isValid() && d > a)
        throw ErroConversao("A data inicial é posterior à data final! Verifique!");
    return {d, a};
}

double registro(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return 0;
    bool ok = false;
    // A comma is accepted as the decimal sign, so "1,5" reads as 1.5. Negative or unreadable input
    // throws.
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < 0)
        throw ErroConversao(QStringLiteral("'%1' não é um número de registro válido.").arg(t).toStdString());
    return v;
}

Titulos titulos(const Vinculo& v)
{
    if (v.vazio())
        return {QStringLiteral("CONSOLIDADO"), QString()};
    return {v.nomeGrupo, v.nomeCodigo};
}

QStringList condicoesVinculo(const Vinculo& v)
{
    QStringList c;
    if (!v.grupo.isEmpty())
        c << QStringLiteral("VINGRUPO LIKE ") + db::quoted(v.grupo);
    if (!v.codigo.isEmpty())
        c << QStringLiteral("VINCODIGO LIKE ") + db::quoted(v.codigo);
    return c;
}

QString condicaoData(const char* operador, const QDate& d)
{
    // For example, (">=", d) gives DATAE>='…' with the date in the form sqlDateMDY writes, and no
    // spaces around the operator.
    return QStringLiteral("DATAE") + QLatin1String(operador) + QLatin1Char('\'') + text::sqlDateMDY(d) + QLatin1Char('\'');
}

QStringList condicoesPeriodo(const QDate& de, const QDate& ate, const Vinculo& v)
{
    QStringList c;
    if (de.isValid())
        c << condicaoData(">=", de);
    if (ate.isValid())
        c << condicaoData("<=", ate);
    return c + condicoesVinculo(v);
}

QString eCondicoes(const QStringList& c)
{
    QString out;
    for (const QString& x : c)
        out += QStringLiteral(" AND ") + x;
    return out;
}

QString semGrupo(const QString& grupo)
{
    return QStringLiteral("Não existem vinculos iniciando com ") + grupo;
}

QString semCodigo(const QString& grupo, const QString& codigo)
{
    return QStringLiteral("Não existem vinculos iniciando com grupo \"%1\" and subgrupo iniciando com \"%2\"").arg(grupo, codigo);
}

} // namespace selecao
