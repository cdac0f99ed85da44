#include "JournalTotals.h"

#include "platform/text/Formats.h"

namespace totaisdiario {

std::optional<Totais> totais(db::Connection& ano, const QString& comando)
{
    if (comando.isEmpty())
        return std::nullopt;
    db::Query q(ano);
    q.open(comando);
    Totais t;
    t.credit = q.field(QStringLiteral("CREDIT")).toDouble();
    t.debit = q.field(QStringLiteral("DEBIT")).toDouble();
    t.saldo = q.field(QStringLiteral("SALDO")).toDouble();
    return t;
}

QString textoTotal(double valor) { return text::formatFloat(QStringLiteral("#,0.00;(#,0.00)"), valor); }

} // namespace totaisdiario
