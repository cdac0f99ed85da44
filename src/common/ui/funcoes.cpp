/*
 * Provides screen scaling and the switch between browse and edit state. setState marks the form
 * with the kEmEdicao property and attaches one EditCloseGuard to its MDI subwindow. It then
 * enables or disables each kind of child and locks or unlocks the main window's navigation through
 * NavigationHost::current. The guard reads that property to intercept closing while editing.
 * Before letting the close go on, the guard goes through the screen's cancel button or forces
 * browse state.
 */
#include "funcoes.h"

#include "platform/ui/DataAware.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>

namespace funcoes {

double FatorResolucao = 0;
int PercentualResolucao = 100;
// While this is null, the edit state changes the form's controls only.
NavigationHost* NavigationHost::current = nullptr;

void AjustaResolucao(QWidget* form) { AjustaResolucao(form, QGuiApplication::primaryScreen()->geometry().width()); }

// Example: 1280 pixels gives factor 0.6, percentage 160 and k = 1.6. At exactly 800 the function
// returns and the globals keep their last values.
void AjustaResolucao(QWidget* form, int screenWidth)
{
    if (screenWidth == 800)
        return;
    FatorResolucao = (screenWidth - 800) / 800.0;
    PercentualResolucao = int(std::nearbyint(FatorResolucao * 100 + 100));
    form->resize(int(std::nearbyint(form->width() * (FatorResolucao + 1))), int(std::nearbyint(form->height() * (FatorResolucao + 1))));
    const double k = PercentualResolucao / 100.0;
    // fonts read before any is set: a child inherits its parent's font, and
    // scaling the parent first would scale the child twice
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    QList<QFont> fonts;
    for (QWidget* w : children)
        fonts << w->font();
    // Index i pairs each child with the font captured for it above.
    for (int i = 0; i < children.size(); ++i) {
        QWidget* w = children[i];
        // Skips top-level windows and the editors inside spin boxes and combo boxes. Every other
        // child's position is relative to its parent, so each level scales by k.
        if (!w->isWindow() && w->parentWidget() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget())) {
            const QRect g = w->geometry();
            w->setGeometry(int(std::nearbyint(g.x() * k)), int(std::nearbyint(g.y() * k)), int(std::nearbyint(g.width() * k)),
                           int(std::nearbyint(g.height() * k)));
        }
        QFont f = fonts[i];
        // Pixel-sized fonts report -1 points and are kept as they are.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * k);
        w->setFont(f);
    }
}

namespace {

// Locked fields get the application's button colour as their background; editable ones get the
// base colour.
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

// Dynamic property on the form, written by setState and read by EditCloseGuard to know whether the
// form is editing.
const char* const kEmEdicao = "diarioEmEdicao";

// Whatever closes an MDI child in edit state (its close button, Esc on the
// frame, the main window) goes through the screen's own Cancela first, and
// the navigation the edit state locked is given back.
class EditCloseGuard : public QObject {
public:
    // Parented to the subwindow, so it is deleted with it. The object name lets setState find an
    // existing guard and keep only one per subwindow.
    EditCloseGuard(QMdiSubWindow* s, QWidget* form) : QObject(s), m_form(form)
    {
        setObjectName(QLatin1String(kNome));
        s->installEventFilter(this);
    }
    static constexpr const char* kNome = "diarioEditCloseGuard";

    // Acts only on close events of a form still marked as editing. Answering No ignores the event
    // and consumes it, so the subwindow stays open. Answering Yes clicks an enabled btncancel. If
    // the form is still marked afterwards, because it has no such button or the handler left it
    // editing, browse state is forced, which also gives navigation back. The close then goes
    // ahead.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Close || !m_form || !m_form->property(kEmEdicao).toBool())
            return QObject::eventFilter(o, e);
        if (!ui::Messages::ask(QStringLiteral("Confirma"),
                               QStringLiteral("A tela está em edição. Cancela as alterações e fecha a tela?"))) {
            e->ignore();
            return true;
        }
        auto* cancela = m_form->findChild<QPushButton*>(QStringLiteral("btncancel"));
        if (cancela && cancela->isEnabled())
            cancela->click();
        if (m_form->property(kEmEdicao).toBool())
            DesabilitaEdicao(m_form);
        return QObject::eventFilter(o, e);
    }

    ~EditCloseGuard() override
    {
        // a screen destroyed while editing must not leave the program locked
        if (m_form && m_form->property(kEmEdicao).toBool() && NavigationHost::current)
            NavigationHost::current->setNavigationEnabled(true);
    }

private:
    // A QPointer turns null when the form is destroyed, so the filter and destructor never touch a
    // deleted form.
    QPointer<QWidget> m_form;
};

void setState(QWidget* form, bool edit)
{
    // The mark is set before anything else, so the guard sees the new state even if a later step
    // opens a box.
    form->setProperty(kEmEdicao, edit);
    // A guard is made only for a form that is a direct child of an MDI subwindow, and only if none
    // is already among that subwindow's direct children.
    if (auto* s = qobject_cast<QMdiSubWindow*>(form->parentWidget()); s && !s->findChild<QObject*>(QLatin1String(EditCloseGuard::kNome), Qt::FindDirectChildrenOnly))
        new EditCloseGuard(s, form);
    // The first branch that matches wins. Data-aware controls are only enabled and painted; plain
    // text editors and free line edits are also cleared, in both directions.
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
            // Editors inside combo and spin boxes are skipped, so their owner's text is kept.
            if (insideCompound(w))
                continue;
            w->setEnabled(edit);
            paint(w, edit);
            e->clear();
        } else if (qobject_cast<QComboBox*>(w)) {
            w->setEnabled(edit);
            paint(w, edit);
        } else if (qobject_cast<QToolButton*>(w)) {
            // Buttons of compound controls and of a DBNavigator are left to their owner.
            if (!insideCompound(w) && !qobject_cast<ui::DBNavigator*>(w->parentWidget()))
                w->setEnabled(edit);
        } else if (qobject_cast<ui::DBNavigator*>(w)) {
            w->setEnabled(!edit);
        } else if (qobject_cast<QPushButton*>(w)) {
            // Exact names: only btnok and btncancel open with edit state; any other push button
            // works only while browsing.
            const bool okCancel = w->objectName() == QLatin1String("btnok") || w->objectName() == QLatin1String("btncancel");
            w->setEnabled(okCancel ? edit : !edit);
        }
    }
    // Only forms hosted directly in an MDI subwindow lock the main window's navigation.
    if (qobject_cast<QMdiSubWindow*>(form->parentWidget()) && NavigationHost::current)
        NavigationHost::current->setNavigationEnabled(!edit);
}

} // namespace

void DesabilitaEdicao(QWidget* form) { setState(form, false); }
void HabilitaEdicao(QWidget* form) { setState(form, true); }

} // namespace funcoes
