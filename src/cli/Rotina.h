#pragma once
// diario-cli rotina --de DD/MM/AAAA --ate DD/MM/AAAA [--evento NNN]
//                   [--vinculo GGG[/CCC]] [--entidade N]
// The routine generation without windows: the same run and messages as the
// screen, progress on a terminal, Ctrl-C as the stop request.

#include <QStringList>
#include <cstdio>

namespace data { class Tdm; }

namespace cli {

// Exit codes: 0 done, 1 done with findings (lines without an account,
// refused lines, groups skipped) or stopped by the user, 2 refused or failed.
int rotina(data::Tdm& dm, const QStringList& args, std::FILE* out = stdout, std::FILE* err = stderr);

// The Portuguese help of the command.
QString ajudaRotina();

} // namespace cli
