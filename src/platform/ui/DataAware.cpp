#include "DataAware.h"

#include "Messages.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

namespace ui {

FieldLink::~FieldLink()
{
    if (m_ds)
        m_ds->removeObserver(this);
}

void FieldLink::bind(db::ClientDataSet* ds, const QString& field)
{
    if (m_ds)
        m_ds->removeObserver(this);
    m_ds = ds;
    m_field = field;
    if (m_ds)
        m_ds->addObserver(this);
    changed();
}

db::Field* FieldLink::field() const { return m_ds && m_ds->isActive() ? m_ds->findField(m_field) : nullptr; }

QString FieldLink::displayText() const
{
    db::Field* f = field();
    return f ? f->displayText() : QString();
}

QString FieldLink::editText() const
{
    db::Field* f = field();
    return f ? f->editText() : QString();
}

bool FieldLink::write(const QVariant& v)
{
    if (!field())
        return true;
    m_writing = true;
    try {
        m_ds->edit();
        m_ds->fieldByName(m_field).setValue(v);
    } catch (const db::DbError& e) {
        m_writing = false;
        Messages::warning(QStringLiteral("Atenção"), e.text());
        changed();
        return false;
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    return true;
}

void FieldLink::changed()
{
    if (!m_writing && m_refresh)
        m_refresh();
}

DBEdit::DBEdit(QWidget* parent) : MaskEdit(parent), link([this] { refresh(); })
{
    connect(this, &QLineEdit::textEdited, this, [this] { link.write(value()); });
}

void DBEdit::bind(db::ClientDataSet* ds, const QString& field)
{
    link.bind(ds, field);
    if (db::Field* f = link.field()) {
        if (!f->spec().editMask.isEmpty())
            setEditMask(f->spec().editMask);
        else if (f->type() == db::FieldType::String && f->size() > 0)
            setMaxLength(f->size());
    }
    refresh();
}

void DBEdit::refresh() { setValue(link.editText()); }

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link([this] { refresh(); })
{
    // every change but the control's own refresh goes to the field, with the
    // focus or without it (a message box may hold it), so that what is shown
    // is what is saved
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_mostrando)
            return;
        QString t = toPlainText();
        // a memo has no maximum length of its own: typing stops at what the column holds
        const db::Field* f = link.field();
        if (f && f->size() > 0 && t.size() > f->size()) {
            t.truncate(f->size());
            mostra(t);
        }
        link.write(t);
    });
}

void DBMemo::refresh() { mostra(link.displayText()); }

void DBMemo::mostra(const QString& t)
{
    const QString atual = toPlainText();
    if (atual == t)
        return;
    // the caret stays where the typing was: a refused character drops out
    // before it, text that comes back from the field keeps it in place
    const int pos = textCursor().position();
    const int recuo = atual.size() > t.size() ? int(atual.size() - t.size()) : 0;
    const QScopedValueRollback guarda(m_mostrando, true);
    setPlainText(t);
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(pos - recuo, 0, int(t.size())));
    setTextCursor(c);
}

DBRichEdit::DBRichEdit(QWidget* parent) : QTextEdit(parent), link([this] { refresh(); })
{
    setAcceptRichText(false);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (hasFocus())
            link.write(toPlainText());
    });
}

void DBRichEdit::refresh()
{
    const QString t = link.displayText();
    if (toPlainText() != t)
        setPlainText(t);
}

DBText::DBText(QWidget* parent) : QLabel(parent), link([this] { setText(link.displayText()); }) {}

} // namespace ui
