/*
 * Builds the history look-ups on conhis: a HISTO prefix match by code, or a substring match on
 * DISCRI that ignores case by uppercasing both the column and the text.
 */
#include "ConsultaHistorico.h"

#include "platform/db/Connection.h"

namespace consultahistorico {

QString comandoCodigo(const QString& code)
{
    return QStringLiteral("select * from conhis where histo like '") + db::escaped(code) + QStringLiteral("%'");
}

QString comandoNome(const QString& text)
{
    return QStringLiteral("select * from conhis where upper(discri) like '%") + db::escaped(text.toUpper()) + QStringLiteral("%'");
}

} // namespace consultahistorico
