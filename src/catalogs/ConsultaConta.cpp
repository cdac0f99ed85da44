/*
 * Builds the account look-up SELECTs on CONPLA_TCE: a code search is a BALCO prefix match, a title
 * search a TITCO filter, and a blank title returns every account.
 */
#include "ConsultaConta.h"

#include "common/Rotinas.h"
#include "platform/db/Connection.h"

namespace consultaconta {

QString comandoCodigo(const QString& digits)
{
    return QStringLiteral("select * from CONPLA_TCE where BALCO like '") + db::escaped(digits) + QStringLiteral("%'");
}

QString comandoNome(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("select * from CONPLA_TCE ");
    return QStringLiteral("select * from CONPLA_TCE where ") + funcoes::MontaFiltroLike(QStringLiteral("TITCO"), text);
}

} // namespace consultaconta
