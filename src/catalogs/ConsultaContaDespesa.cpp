/*
 * Builds the expense-account look-up on CONPLA_TCE, limited to accounts whose BALCO starts with 3.
 * TIPO is 'A' when GRUPO is 'F' and 'S' otherwise, and the text is either a BALCO prefix or a
 * TITCO substring, as porBalco chooses.
 */
#include "ConsultaContaDespesa.h"

#include "platform/db/Connection.h"

namespace consultacontadespesa {

QString comando(const QString& text, bool porBalco)
{
    const QString base = QStringLiteral("SELECT BALCO,TITCO, CASE WHEN GRUPO = 'F' THEN 'A' ELSE 'S' END AS TIPO FROM CONPLA_TCE WHERE SUBSTRING(BALCO FROM 1 FOR 1) = '3' ");
    if (text.trimmed().isEmpty())
        return base + QStringLiteral("ORDER BY 1,2 ASCENDING");
    // Only the emptiness test trims; the text itself goes into the LIKE untrimmed.
    const QString cond = porBalco ? QStringLiteral(" AND BALCO LIKE '") + db::escaped(text) + QStringLiteral("%' ")
                                  : QStringLiteral(" AND TITCO LIKE '%") + db::escaped(text) + QStringLiteral("%' ");
    return base + cond + QStringLiteral(" ORDER BY 1,2 ASCENDING");
}

} // namespace consultacontadespesa
