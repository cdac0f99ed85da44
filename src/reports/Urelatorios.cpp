/*
 * Defines the global report mode, empty until something assigns it.
 */
#include "Urelatorios.h"

QString TipoRelatorio;
