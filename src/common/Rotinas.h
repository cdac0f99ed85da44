#pragma once
// Widget-free helper routines: version, search filters, rounding, dates and
// text padding.

#include <QString>

namespace funcoes {

// The program's version, four numbers from the build ("8.0.0.1").
QString VersaoSistema();
// " (Upper(col) like 'FIRST%') AND  (Upper(col) like '%NEXT%')" for a
// search text of terms separated by ";"; apostrophes are doubled.
QString MontaFiltroLike(const QString& column, const QString& search);
// Rounded to `decimals`, halves away from zero, on the value's decimal form.
double Arredonda(double value, int decimals);
// Nothing to close here: kept for the screens that call it.
void FechaConexoes();
int UltimoDiaMes(int month, int year);
QString TiraMascara(const QString& text);
QString AlinhaDireita(const QString& text, int width);
QString CompletaDireita(const QString& text, const QString& fill, int width);

} // namespace funcoes
