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
    // a selection without credits (or debits) sums to NULL on that side, and so
    // does the query's difference: the balance is still the other side's sum
    const QVariant saldo = q.field(QStringLiteral("SALDO"));
    t.saldo = saldo.isNull() ? t.credit - t.debit : saldo.toDouble();
    return t;
}

QString textoTotal(double valor) { return text::formatFloat(QStringLiteral("#,0.00;(#,0.00)"), valor); }

} // namespace totaisdiario
