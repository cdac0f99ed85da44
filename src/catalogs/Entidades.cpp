/*
 * Reads the year's entities from TABEMPRESA on the given connection: the whole list in code order,
 * a single name through a bound code parameter, and the look-up command ordered by name.
 */
#include "Entidades.h"

#include "platform/db/Connection.h"

namespace entidades {

QList<Entidade> lista(db::Connection& ano)
{
    QList<Entidade> out;
    db::Query q(ano);
    for (q.open(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA")); !q.eof(); q.next())
        out.append({q.field(QStringLiteral("EMPRESA")).toInt(), q.text(QStringLiteral("NOME"))});
    return out;
}

std::optional<QString> nome(db::Connection& ano, qint64 codigo)
{
    db::Statement st(ano, QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?"));
    st.setInt(0, codigo);
    st.execute();
    // No row for the code gives nullopt rather than an empty name.
    if (!st.fetch())
        return std::nullopt;
    return st.asString(0);
}

QString comandoPesquisa()
{
    return QStringLiteral("SELECT EMPRESA AS ENTIDADE, NOME FROM TABEMPRESA ORDER BY NOME ASCENDING ");
}

} // namespace entidades
