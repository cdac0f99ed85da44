#pragma once
// Before-connect handlers of the three connections: each reads the INI
// files afresh and sets the connection's database (or leaves it unset).

namespace db { class Connection; class Query; }

namespace data {

// Year database: Kvir.ini key "ano" (default 2004), probed under code "D";
// not found: the error box and no database, so the connection fails.
void beforeConnectConexao(db::Connection& c);
// Events database: CaminhoSistema("TB") + "XJQ_PA.FDB".
void beforeConnectEventos(db::Connection& c);

// Audit court (eSolvar): XJQPA.INI [PARAMORC] "DIR" + the year read from
// CADCLI through `qrCliente`; warns when the path does not name the year.
void beforeConnectEsolvar(db::Connection& c, db::Query& qrCliente);

} // namespace data
