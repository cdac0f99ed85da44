/*
 * Hands out journal line numbers from the sequence that belongs to the table; both operations
 * refuse to run outside a transaction on the connection. reserva takes n numbers with a single
 * GEN_ID call, and acompanha pushes the sequence past the highest SEQ already in the table.
 */
#include "Numeracao.h"

#include "platform/db/Connection.h"

namespace numeracao {

namespace {

QString gerador(const QString& tabela)
{
    // Compared ignoring case; any other table raises DbError.
    if (tabela.compare(QLatin1String("CONDIA_TCE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("GEN_SEQ_CONDIA_TCE");
    if (tabela.compare(QLatin1String("CONDIA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("GEN_SEQ_CONDIA");
    throw db::DbError(QStringLiteral("Tabela sem numeração de linhas: %1").arg(tabela));
}

void exigeTransacao(db::Connection& c)
{
    if (!c.inTransaction())
        throw db::DbError(QStringLiteral("Os números das linhas só são reservados dentro da transação que as grava."));
}

} // namespace

qint64 reserva(db::Connection& c, const QString& tabela, int n)
{
    exigeTransacao(c);
    // A count of zero or less returns 0 without touching the sequence, but only after the
    // transaction check.
    if (n <= 0)
        return 0;
    const QString g = gerador(tabela);
    // a generator never used may lag behind lines numbered before it existed
    if (c.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g)).toLongLong() == 0)
        acompanha(c, tabela);
    const qint64 ultimo = c.scalar(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(g).arg(n)).toLongLong();
    // GEN_ID returns the last number taken: sequence at 10 and n 3 give 13, so the first reserved
    // is 11 and the caller uses 11 to 13.
    return ultimo - n + 1;
}

void acompanha(db::Connection& c, const QString& tabela)
{
    exigeTransacao(c);
    const QString g = gerador(tabela);
    // only ever forwards: two writers catching up at once leave a gap, never a repeat
    const qint64 emUso = c.scalar(QStringLiteral("SELECT CAST(COALESCE(MAX(SEQ), 0) AS BIGINT) FROM %1").arg(tabela)).toLongLong();
    const qint64 atual = c.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g)).toLongLong();
    // Advances by the difference alone: MAX(SEQ) 120 with the sequence at 100 adds 20.
    if (emUso > atual)
        c.scalar(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(g).arg(emUso - atual));
}

} // namespace numeracao
