#pragma once
// Helper routines shared by the screens.

#include <QString>

class QWidget;

namespace funcoes {

// The program's version, four numbers from the build ("8.0.0.1").
QString VersaoSistema();
// " (Upper(col) like 'FIRST%') AND  (Upper(col) like '%NEXT%')" for a
// search text of terms separated by ";"; apostrophes are doubled.
QString MontaFiltroLike(const QString& column, const QString& search);
// Rounded to `decimals`, halves away from zero, on the value's decimal form.
double Arredonda(double value, int decimals);
// Scales a screen designed for 800 pixels to the screen's width.
void AjustaResolucao(QWidget* form);
void AjustaResolucao(QWidget* form, int screenWidth);
// The last scaling factor and percentage AjustaResolucao used.
extern double FatorResolucao;
extern int PercentualResolucao;
// Nothing to close here: kept for the screens that call it.
void FechaConexoes();
int UltimoDiaMes(int month, int year);
QString TiraMascara(const QString& text);
QString AlinhaDireita(const QString& text, int width);
QString CompletaDireita(const QString& text, const QString& fill, int width);
// Browse state: edits locked; edit state: edits open. For an MDI child the
// main window's menus, speed buttons and shortcut bar follow.
void DesabilitaEdicao(QWidget* form);
void HabilitaEdicao(QWidget* form);

// The main window, told to lock or unlock its navigation.
class NavigationHost {
public:
    virtual ~NavigationHost() = default;
    virtual void setNavigationEnabled(bool enabled) = 0;
    static NavigationHost* current;
};

} // namespace funcoes
