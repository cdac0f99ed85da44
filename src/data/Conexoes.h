#pragma once
// Before-connect handlers of the three connections: each reads the INI
// files afresh and sets the connection's database (or leaves it unset).

#include "common/Mensagens.h"
#include "platform/db/Connection.h"

namespace db { class Query; }

namespace data {

// A connection the program cannot go on without: the database's error with
// the title of the box that tells the user (the program then ends).
class ErroDeConexao : public db::DbError {
public:
    ErroDeConexao(const QString& titulo, const QString& texto, long sqlCode = 0)
        : db::DbError(texto, sqlCode), m_titulo(titulo) {}
    QString titulo() const { return m_titulo; }
    mensagens::Mensagem mensagem() const { return mensagens::erro(m_titulo, text()); }
private:
    QString m_titulo;
};

inline const QString kErroNaBase = QStringLiteral("Erro na Base de Dados");

// Year database: Kvir.ini key "ano" (default 2004), probed under code "D";
// not found: throws ErroDeConexao and leaves no database.
void beforeConnectConexao(db::Connection& c);
// Events database: CaminhoSistema("TB") + "XJQ_PA.FDB".
void beforeConnectEventos(db::Connection& c);

// Audit court (eSolvar): XJQPA.INI [PARAMORC] "DIR" + the year read from
// CADCLI through `qrCliente`. A path that does not name the year is used
// with an error in `avisos`; a missing file leaves no database (the
// connection then fails) with an error in `avisos`. The connection opens
// on demand under whatever query needs it first, so what it has to say
// goes to a list its owner listens to rather than to a caller.
void beforeConnectEsolvar(db::Connection& c, db::Query& qrCliente, mensagens::Lista& avisos);

} // namespace data
