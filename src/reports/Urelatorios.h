#pragma once
// Journal printout module: the report mode the print menu chooses.
#include <QString>

// "RASCUNHO PERIODO", "RASCUNHO REGISTRO" or "DIARIO".
extern QString TipoRelatorio;
