#include "DataAware.h"

#include "platform/db/ClientDataSet.h"

namespace ui {

QString FieldLink::displayText() const
{
    if (!m_ds || !m_ds->isActive())
        return QString();
    db::Field* f = m_ds->findField(m_field);
    return f ? f->displayText() : QString();
}

QString FieldLink::editText() const
{
    if (!m_ds || !m_ds->isActive())
        return QString();
    db::Field* f = m_ds->findField(m_field);
    return f ? f->editText() : QString();
}

void FieldLink::write(const QVariant& v) const
{
    if (!m_ds || !m_ds->isActive())
        return;
    m_ds->edit();
    m_ds->fieldByName(m_field).setValue(v);
}

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { link.write(t); });
}

void DBEdit::refresh() { setText(link.editText()); }

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (hasFocus())
            link.write(toPlainText());
    });
}

void DBMemo::refresh() { setPlainText(link.displayText()); }

} // namespace ui
