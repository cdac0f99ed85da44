/*
 * Brings an older year database up to date by asking the Firebird catalogue (the RDB$ tables)
 * about each table, column or sequence and creating only what is absent. Every change goes through
 * altera, which commits it in a transaction of its own so the next check or grant finds it in
 * place; new tables and sequences are granted to the role named by kPapel straight after being
 * made. The public steps report whether anything changed.
 */
#include "EsquemaAnual.h"

#include "Credentials.h"
#include "platform/db/Connection.h"

namespace data {

namespace {

bool existe(db::Connection& c, const QString& sql)
{
    db::Query q(c);
    q.open(sql);
    // True when the catalogue query returns at least one row.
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
    // The names are compared as the catalogue stores them, so they must be passed in upper case,
    // as unquoted identifiers are stored.
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='%1' AND RDB$FIELD_NAME='%2' ").arg(tabela, coluna)))
        return false;
    altera(c, alter);
    return true;
}

QString papel() { return sqlIdentifier(QString::fromLatin1(kPapel)); }

bool garanteTabela(db::Connection& c, const QString& tabela, const QString& ddl)
{
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='%1' ").arg(tabela)))
        return false;
    altera(c, ddl);
    // The grant runs only after the CREATE has been committed, as it needs the table to exist.
    altera(c, QStringLiteral("GRANT ALL ON %1 TO ROLE %2").arg(tabela, papel()));
    return true;
}

bool garanteGerador(db::Connection& c, const QString& nome, const QString& inicio = {})
{
    if (existe(c, QStringLiteral("SELECT * FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME='%1' ").arg(nome)))
        return false;
    altera(c, QStringLiteral("CREATE SEQUENCE %1").arg(nome));
    altera(c, QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO ROLE %2").arg(nome, papel()));
    if (!inicio.isEmpty()) {
        // the numbers already in use: the next one taken comes after them
        auto t = db::Transaction::propria(c);
        // A starting query whose result is not positive leaves the sequence at zero; with MAX(SEQ)
        // 120 the sequence is moved to 120 and the next number taken is 121.
        const qint64 n = c.scalar(inicio).toLongLong();
        if (n > 0)
            c.scalar(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(nome).arg(n));
        t.commit();
    }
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
    // TIPO present means the table is current and nothing is done; a FINAL without it is dropped
    // before being made again, so any rows it held are lost.
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='FINAL' AND RDB$FIELD_NAME='TIPO' ")))
        return false;
    // Any field row for FINAL means the table exists in an older form.
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='FINAL' ")))
        altera(c, QStringLiteral("DROP TABLE FINAL"));
    altera(c, QStringLiteral("CREATE TABLE FINAL (TIPO INTEGER,VINGRUPO CHAR(3),VINCODIGO CHAR(3),EMPRESA INTEGER,DATA CHAR(10))"));
    // the creator owns the new table; the other users reach it through the role
    altera(c, QStringLiteral("GRANT ALL ON FINAL TO ROLE ") + sqlIdentifier(QString::fromLatin1(kPapel)));
    return true;
}

bool garanteTrabalhos(db::Connection& c)
{
    // Checked before any step, so this refuses inside an open transaction even when nothing is
    // missing.
    db::Transaction::recusaSeAberta(c);
    // The results are combined with |=, so every step still runs after one has made a change.
    bool mudou = garanteTabela(c, QStringLiteral("TRAVA_TRABALHO"),
                               QStringLiteral("CREATE TABLE TRAVA_TRABALHO (CHAVE VARCHAR(40) NOT NULL PRIMARY KEY, TRABALHO VARCHAR(60), "
                                              "ESTACAO VARCHAR(80), USUARIO VARCHAR(63), INICIO TIMESTAMP, EXECUCAO BIGINT)"));
    mudou |= garanteTabela(c, QStringLiteral("EXECUCOES"),
                           QStringLiteral("CREATE TABLE EXECUCOES (ID BIGINT NOT NULL PRIMARY KEY, TRABALHO VARCHAR(60), ESCOPO VARCHAR(200), "
                                          "USUARIO VARCHAR(63), ESTACAO VARCHAR(80), INICIO TIMESTAMP, FIM TIMESTAMP, RESULTADO VARCHAR(20), "
                                          "EXCLUIDAS INTEGER, EXCL_DEBITO DOUBLE PRECISION, EXCL_CREDITO DOUBLE PRECISION, GRAVADAS INTEGER, "
                                          "GRAV_DEBITO DOUBLE PRECISION, GRAV_CREDITO DOUBLE PRECISION, MENSAGEM VARCHAR(1000), "
                                          "CONFERENCIA VARCHAR(1000))"));
    mudou |= garanteGerador(c, QStringLiteral("GEN_EXECUCOES"));
    mudou |= garanteGerador(c, QStringLiteral("GEN_SEQ_CONDIA_TCE"), QStringLiteral("SELECT CAST(MAX(SEQ) AS BIGINT) FROM CONDIA_TCE"));
    // GEN_SEQ_CONDIA is made only when CONDIA exists, as its starting number is read from that
    // table; CONDIA_TCE is not checked first.
    if (existe(c, QStringLiteral("SELECT * FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='CONDIA' ")))
        mudou |= garanteGerador(c, QStringLiteral("GEN_SEQ_CONDIA"), QStringLiteral("SELECT CAST(MAX(SEQ) AS BIGINT) FROM CONDIA"));
    return mudou;
}

} // namespace data
