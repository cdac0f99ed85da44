#include "DataAware.h"

#include "Messages.h"

#include <QSignalBlocker>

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
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!hasFocus())
            return;
        QString t = toPlainText();
        // a memo has no maximum length of its own: typing stops at what the column holds
        const db::Field* f = link.field();
        if (f && f->size() > 0 && t.size() > f->size()) {
            t.truncate(f->size());
            const QSignalBlocker quiet(this);
            setPlainText(t);
            moveCursor(QTextCursor::End);
        }
        link.write(t);
    });
}

void DBMemo::refresh() { setPlainText(link.displayText()); }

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
