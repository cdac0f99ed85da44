#pragma once
// Data-aware controls: each shows one field of a ClientDataSet's current
// record and writes what is typed back into it. Their kinds matter to the
// browse/edit switch of the screens.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace db { class ClientDataSet; }

namespace ui {

// Keeps a widget and a field in step.
class FieldLink {
public:
    void bind(db::ClientDataSet* ds, const QString& field) { m_ds = ds; m_field = field; }
    db::ClientDataSet* dataSet() const { return m_ds; }
    const QString& fieldName() const { return m_field; }
    QString displayText() const;
    QString editText() const;
    void write(const QVariant& v) const;
private:
    db::ClientDataSet* m_ds = nullptr;
    QString m_field;
};

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    FieldLink link;
    void refresh();
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    FieldLink link;
    void refresh();
};

class DBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;
    FieldLink link;
};

class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    FieldLink link;
};

class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    FieldLink link;
};

class DateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    using QDateEdit::QDateEdit;
};

// Record navigation buttons.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Button with a glyph; "btnok" and "btncancel" follow the edit state.
class BitBtn : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// Flat tool button of the toolbars.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
};

} // namespace ui
