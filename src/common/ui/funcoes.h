#pragma once
// Helper routines of the screens; the widget-free ones are in Rotinas.h.

#include "common/Rotinas.h"

class QWidget;

namespace funcoes {

// Scales a screen designed for 800 pixels to the screen's width.
void AjustaResolucao(QWidget* form);
void AjustaResolucao(QWidget* form, int screenWidth);
// The last scaling factor and percentage AjustaResolucao used.
extern double FatorResolucao;
extern int PercentualResolucao;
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
