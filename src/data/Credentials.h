#pragma once
// Users of the three databases. They are settings: the environment variables
// below override the suite's historical values, which stay the defaults.
//   DIARIO_USUARIO / DIARIO_SENHA                 year database
//   DIARIO_USUARIO_AUXILIAR / DIARIO_SENHA_AUXILIAR  events and audit court databases
//   DIARIO_USUARIO_PROBE / DIARIO_SENHA_PROBE     database probe

#include <QString>
#include <QStringList>

namespace data {

struct Credential {
    QString user;
    QString password;
};

Credential yearCredential();
Credential auxiliaryCredential();
Credential probeCredential();

// The role that holds the module's rights in its databases; every
// configured user is given it and names it on connect.
inline constexpr const char* kPapel = "DIARIO";

// The configured users' names as the server knows them (upper case, each
// once).
QStringList configuredUsers();

// A user or role name as an SQL identifier: upper case, between double
// quotes, its own double quotes doubled.
QString sqlIdentifier(const QString& name);

} // namespace data
