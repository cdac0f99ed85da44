/*
 * Answers the journal screens' vínculo questions with direct queries on VINGRUPO and VINCODIGO:
 * two prefix searches that return a name from the first row found, and one exact check.
 */
#include "Vinculos.h"

namespace vinculos {

namespace {
// Runs `sql` and reads `coluna` from the first row only; no row gives nullopt, so callers can tell
// no match from an empty name.
std::optional<QString> primeiro(db::Connection& ano, const QString& sql, const char* coluna)
{
    db::Query q(ano);
    q.open(sql);
    if (q.eof())
        return std::nullopt;
    return q.text(QLatin1String(coluna));
}
} // namespace

std::optional<QString> nomeGrupo(db::Connection& ano, const QString& grupo)
{
    // The typed text is escaped and followed by '%', so an empty group matches any row.
    return primeiro(ano, QStringLiteral("select * FROM VINGRUPO WHERE VINGRUPO LIKE '%1%'").arg(db::escaped(grupo)), "VINGRUPONOME");
}

std::optional<QString> nomeCodigo(db::Connection& ano, const QString& grupo, const QString& codigo)
{
    return primeiro(ano,
                    QStringLiteral("select * FROM VINCODIGO WHERE VINGRUPO LIKE '%1%' and VINCODIGO like '%2%'").arg(db::escaped(grupo), db::escaped(codigo)),
                    "VINCODIGONOME");
}

bool existe(db::Connection& ano, const QString& grupo, const QString& codigo)
{
    db::Query q(ano);
    // Plain equality on quoted values, so a prefix alone does not count as registered.
    q.open(QStringLiteral("SELECT VINGRUPO,VINCODIGO FROM VINCODIGO WHERE VINGRUPO=%1 AND VINCODIGO=%2").arg(db::quoted(grupo), db::quoted(codigo)));
    return !q.eof();
}

} // namespace vinculos
