#pragma once
// Users of the three databases. They are settings: the environment variables
// below override the suite's historical values, which stay the defaults.
//   DIARIO_USUARIO / DIARIO_SENHA                 year database
//   DIARIO_USUARIO_AUXILIAR / DIARIO_SENHA_AUXILIAR  events and audit court databases
//   DIARIO_USUARIO_PROBE / DIARIO_SENHA_PROBE     database probe

#include <QString>

namespace data {

struct Credential {
    QString user;
    QString password;
};

Credential yearCredential();
Credential auxiliaryCredential();
Credential probeCredential();

} // namespace data
