#include "EsquemaAnual.h"

#include "Credentials.h"
#include "platform/db/Connection.h"

namespace data {

namespace {

bool existe(db::Connection& c, const QString& sql)
{
    db::Query q(c);
    q.open(sql);
    return !q.eof();
}

// Each statement committed in a transaction of its own, as the next one
// needs it in place; never inside a job's transaction, whose rollback would
// not undo it.
void altera(db::Connection& c, const QString& ddl)
{
    auto t = db::Transaction::propria(c);
    c.execute(ddl);
    t.commit();
}

bool garanteColuna(db::Connection& c, const QString& tabela, const QString& coluna, const QString& alter)
{
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='%1' AND RDB$FIELD_NAME='%2' ").arg(tabela, coluna)))
        return false;
    altera(c, alter);
    return true;
}

} // namespace

bool garanteColunaAutoma(db::Connection& c)
{
    return garanteColuna(c, QStringLiteral("CONDIA"), QStringLiteral("AUTOMA"), QStringLiteral("ALTER TABLE CONDIA ADD \"AUTOMA\" INTEGER"));
}

bool garanteColunaIncorpa(db::Connection& c)
{
    return garanteColuna(c, QStringLiteral("MOVBEM"), QStringLiteral("INCORPA"), QStringLiteral("ALTER TABLE MOVBEM ADD INCORPA VARCHAR(1)"));
}

bool garanteTabelaFinal(db::Connection& c)
{
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='FINAL' AND RDB$FIELD_NAME='TIPO' ")))
        return false;
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='FINAL' ")))
        altera(c, QStringLiteral("DROP TABLE FINAL"));
    altera(c, QStringLiteral("CREATE TABLE FINAL (TIPO INTEGER,VINGRUPO CHAR(3),VINCODIGO CHAR(3),EMPRESA INTEGER,DATA CHAR(10))"));
    // the creator owns the new table; the other users reach it through the role
    altera(c, QStringLiteral("GRANT ALL ON FINAL TO ROLE ") + sqlIdentifier(QString::fromLatin1(kPapel)));
    return true;
}

bool garanteTabelaTravaGeracao(db::Connection& c)
{
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='TRAVA_GERACAO' ")))
        return false;
    altera(c, QStringLiteral("CREATE TABLE TRAVA_GERACAO (MES INTEGER NOT NULL PRIMARY KEY)"));
    altera(c, QStringLiteral("GRANT ALL ON TRAVA_GERACAO TO ROLE ") + sqlIdentifier(QString::fromLatin1(kPapel)));
    return true;
}

} // namespace data
