/*
 * Holds the shared helpers: the version string, a LIKE filter builder, rounding, date and padding
 * routines, screen scaling, and the switch between browse and edit state. AjustaResolucao records
 * its factor in FatorResolucao and PercentualResolucao, and then resizes the form and every child
 * of it. setState sets the enabled state of each kind of child control. For a form hosted in an
 * MDI subwindow, it also tells NavigationHost::current to lock or unlock the main window's
 * navigation.
 */
#include "funcoes.h"

#include "platform/db/Connection.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/MaskEdit.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>

#ifndef DIARIO_VERSAO
// Used when the build defines no DIARIO_VERSAO, so VersaoSistema still returns four numbers.
#define DIARIO_VERSAO "0.0.0.0"
#endif

namespace funcoes {

// A factor of 0 and 100 percent mean unscaled, which holds until AjustaResolucao runs with a width
// other than 800.
double FatorResolucao = 0;
int PercentualResolucao = 100;
// While this is null, setState changes the form's controls but not the main window's navigation.
NavigationHost* NavigationHost::current = nullptr;

QString VersaoSistema() { return QStringLiteral(DIARIO_VERSAO); }

// Splits the search on ';' and joins one LIKE test per term with AND. The first term must start
// the value; each later term may appear anywhere. Both sides are uppercased, so matching ignores
// case. Example: column NOME with search "ana;silva" gives " (Upper(NOME) like 'ANA%') AND
// (Upper(NOME) like '%SILVA%')". An empty search gives one term, '%'.
QString MontaFiltroLike(const QString& column, const QString& search)
{
    QStringList terms;
    QString cur;
    for (QChar c : search) {
        if (c == QLatin1Char(';')) {
            terms << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last term is added after the loop, so a search without ';' still yields one term, and a
    // trailing ';' adds an empty term, which becomes '%%'.
    terms << cur;
    QString out;
    for (int i = 0; i < terms.size(); ++i) {
        QString t = terms[i].toUpper();
        t = i == 0 ? t + QLatin1Char('%') : QLatin1Char('%') + t + QLatin1Char('%');
        if (i > 0)
            out += QStringLiteral(" AND ");
        // Each term goes through db::escaped before it is placed between the quotes.
        out += QStringLiteral(" (Upper(") + column + QStringLiteral(") like '") + db::escaped(t) + QStringLiteral("')");
    }
    return out;
}

// Example: 2.345 with 2 decimals gives scale 100 and 234.4999..., which is cleaned to 234.5;
// floor(235.0)/100 returns 2.35, and -2.345 returns -2.35.
double Arredonda(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // the scaled value without binary noise (2.345 is stored as 2.34499...), then halves away from zero
    const double scaled = std::round(std::fabs(value) * scale * 1e6) / 1e6;
    // Rounds the non-negative magnitude, then copysign puts the input's sign back.
    return std::copysign(std::floor(scaled + 0.5) / scale, value);
}

// Uses the primary screen's full width, not its available area.
void AjustaResolucao(QWidget* form) { AjustaResolucao(form, QGuiApplication::primaryScreen()->geometry().width()); }

void AjustaResolucao(QWidget* form, int screenWidth)
{
    // At exactly 800 pixels nothing is scaled and the two globals keep their last values.
    if (screenWidth == 800)
        return;
    // Example: 1024 pixels gives factor 224/800 = 0.28, percentage 128 and k = 1.28, so a form 640
    // wide becomes 819. Widths below 800 shrink the form.
    FatorResolucao = (screenWidth - 800) / 800.0;
    PercentualResolucao = int(std::nearbyint(FatorResolucao * 100 + 100));
    form->resize(int(std::nearbyint(form->width() * (FatorResolucao + 1))), int(std::nearbyint(form->height() * (FatorResolucao + 1))));
    const double k = PercentualResolucao / 100.0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Skips top-level windows and the editors inside spin boxes and combo boxes. Geometry is
        // relative to each parent, so scaling every level by k keeps the layout in proportion.
        if (!w->isWindow() && w->parentWidget() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget())) {
            const QRect g = w->geometry();
            w->setGeometry(int(std::nearbyint(g.x() * k)), int(std::nearbyint(g.y() * k)), int(std::nearbyint(g.width() * k)),
                           int(std::nearbyint(g.height() * k)));
        }
        // Fonts are scaled for every child, including those whose geometry was skipped.
        QFont f = w->font();
        // A font sized in pixels reports a point size of -1 and is kept as it is.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * k);
        w->setFont(f);
    }
}

void FechaConexoes() {}

// Takes the day before the first of the next month. December rolls over to January of the next
// year. Example: month 2 of 2024 gives 29.
int UltimoDiaMes(int month, int year)
{
    const QDate next = month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    return next.addDays(-1).day();
}

// Example: "123.456-7/8" becomes "12345678". No other characters are removed.
QString TiraMascara(const QString& text)
{
    QString r = text;
    r.remove(QLatin1Char('-')).remove(QLatin1Char('.')).remove(QLatin1Char('/'));
    return r;
}

// Pads on the left with spaces. Example: "42" at width 5 gives "   42". A text at or over the
// width is returned whole, not cut.
QString AlinhaDireita(const QString& text, int width) { return text.size() < width ? text.rightJustified(width, QLatin1Char(' ')) : text; }

// Appends fill (width − length) times. Example: "AB", "*", 5 gives "AB***". A longer fill passes
// the width: "X", "ab", 5 gives "Xabababab". An empty fill leaves the text unchanged.
QString CompletaDireita(const QString& text, const QString& fill, int width)
{
    return text.size() < width ? text + fill.repeated(width - int(text.size())) : text;
}

namespace {

// Locked fields get the application's button colour as their background. Editable ones get the
// normal base colour.
void paint(QWidget* w, bool edit)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, edit ? QGuiApplication::palette().color(QPalette::Base) : QGuiApplication::palette().color(QPalette::Button));
    w->setPalette(p);
}

// A line edit that belongs to a combo box or spin box is part of that control.
bool insideCompound(QWidget* w)
{
    return qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget());
}

// The first branch that matches wins. The data-aware controls, tested first, are enabled and
// painted but never cleared. Plain text editors and free line edits are cleared on entering and on
// leaving edit state.
void setState(QWidget* form, bool edit)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (qobject_cast<ui::DBEdit*>(w) || qobject_cast<ui::DBLookupComboBox*>(w) || qobject_cast<ui::DBRichEdit*>(w)
            || qobject_cast<ui::DateTimePicker*>(w) || qobject_cast<ui::DBComboBox*>(w) || qobject_cast<ui::DBMemo*>(w)) {
            w->setEnabled(edit);
            paint(w, edit);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            w->setEnabled(edit);
            paint(w, edit);
            m->clear();
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            w->setEnabled(edit);
            paint(w, edit);
            t->clear();
        } else if (qobject_cast<QCheckBox*>(w)) {
            w->setEnabled(edit);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Left untouched, so the owning combo or spin box keeps its shown text.
            if (insideCompound(w))
                continue;
            w->setEnabled(edit);
            paint(w, edit);
            e->clear();
        } else if (qobject_cast<QComboBox*>(w)) {
            w->setEnabled(edit);
            paint(w, edit);
        } else if (qobject_cast<QToolButton*>(w)) {
            // Tool buttons belonging to compound controls and to a DBNavigator are not changed
            // here; the navigator is handled as a whole below.
            if (!insideCompound(w) && !qobject_cast<ui::DBNavigator*>(w->parentWidget()))
                w->setEnabled(edit);
        } else if (qobject_cast<ui::DBNavigator*>(w)) {
            // The navigator works only in browse state.
            w->setEnabled(!edit);
        } else if (qobject_cast<QPushButton*>(w)) {
            // Names are matched exactly. Only btnok and btncancel are enabled in edit state; every
            // other push button is enabled only while browsing.
            const bool okCancel = w->objectName() == QLatin1String("btnok") || w->objectName() == QLatin1String("btncancel");
            w->setEnabled(okCancel ? edit : !edit);
        }
    }
    // Only a form whose direct parent is an MDI subwindow locks the main window's navigation.
    if (qobject_cast<QMdiSubWindow*>(form->parentWidget()) && NavigationHost::current)
        NavigationHost::current->setNavigationEnabled(!edit);
}

} // namespace

void DesabilitaEdicao(QWidget* form) { setState(form, false); }
void HabilitaEdicao(QWidget* form) { setState(form, true); }

} // namespace funcoes
