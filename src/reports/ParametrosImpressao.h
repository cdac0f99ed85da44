#pragma once
// Print parameters of the workstation, kept in "Diario.ini" beside Kvir.ini.

#include <QString>

namespace paramimp {
QString arquivo();
// True when the key holds exactly "S".
bool verificacao();
bool impressoraMatricial();
void grava(bool verificacao, bool matricial);
} // namespace paramimp
