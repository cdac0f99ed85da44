/*
 * Each credential is read from a pair of environment variables, each falling back on its own to a
 * built-in default, and configuredUsers lists the distinct user names in upper case.
 */
#include "Credentials.h"

#include <QProcessEnvironment>

namespace data {

namespace {
// QProcessEnvironment::value gives the default only for an absent variable; one set to an empty
// string yields an empty string.
Credential fromEnv(const char* userVar, const char* passVar, const char* user, const char* pass)
{
    const auto env = QProcessEnvironment::systemEnvironment();
    return {env.value(QLatin1String(userVar), QLatin1String(user)),
            env.value(QLatin1String(passVar), QLatin1String(pass))};
}
} // namespace

Credential yearCredential() { return fromEnv("DIARIO_USUARIO", "DIARIO_SENHA", "ygjjfke3", "wolq"); }
Credential auxiliaryCredential()
{
    return fromEnv("DIARIO_USUARIO_AUXILIAR", "DIARIO_SENHA_AUXILIAR", "IVDMWE", "bluequart");
}
Credential probeCredential() { return fromEnv("DIARIO_USUARIO_PROBE", "DIARIO_SENHA_PROBE", "YGJJFKE3", "wolq"); }

QStringList configuredUsers()
{
    QStringList users;
    // Compared in upper case, so names differing only in case count once; the order stays year,
    // auxiliary, probe.
    for (const Credential& c : {yearCredential(), auxiliaryCredential(), probeCredential()})
        if (!users.contains(c.user.toUpper()))
            users << c.user.toUpper();
    return users;
}

QString sqlIdentifier(const QString& name)
{
    QString s = name.toUpper();
    // Example: a"b becomes "A""B".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace data
