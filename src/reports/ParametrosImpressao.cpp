/*
 * Reads and writes the workstation's two print flags, each under key VER in its own section of
 * Diario.ini in the configuration directory. Each is stored as "S" or "N". Every call opens the
 * file anew, so nothing is cached between calls.
 */
#include "ParametrosImpressao.h"

#include "data/Configuracao.h"
#include "platform/ini/IniFile.h"

namespace paramimp {

QString arquivo() { return data::configDir() + QStringLiteral("Diario.ini"); }

bool verificacao() { return ini::IniFile(arquivo()).readString(QStringLiteral("PARAMIMP"), QStringLiteral("VER")) == QLatin1String("S"); }

bool impressoraMatricial()
{
    return ini::IniFile(arquivo()).readString(QStringLiteral("PARAMIMPMAT"), QStringLiteral("VER")) == QLatin1String("S");
}

void grava(bool ver, bool matricial)
{
    ini::IniFile f(arquivo());
    // Both sections are written on each call.
    f.writeString(QStringLiteral("PARAMIMP"), QStringLiteral("VER"), ver ? QStringLiteral("S") : QStringLiteral("N"));
    f.writeString(QStringLiteral("PARAMIMPMAT"), QStringLiteral("VER"), matricial ? QStringLiteral("S") : QStringLiteral("N"));
}

} // namespace paramimp
