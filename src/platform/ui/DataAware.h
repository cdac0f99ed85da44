#pragma once
// Data-aware controls: each shows one field of a ClientDataSet's current
// record and writes what is typed back into it. Their kinds matter to the
// browse/edit switch of the screens.

#include "MaskEdit.h"
#include "platform/db/ClientDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace ui {

// Keeps a control and a field in step; tells the control to refresh when
// the record or its values change.
class FieldLink : public db::DataSetObserver {
public:
    explicit FieldLink(std::function<void()> refresh) : m_refresh(std::move(refresh)) {}
    ~FieldLink() override;
    void bind(db::ClientDataSet* ds, const QString& field);
    db::ClientDataSet* dataSet() const { return m_ds; }
    const QString& fieldName() const { return m_field; }
    db::Field* field() const;
    QString displayText() const;
    QString editText() const;
    // Writes into the field; a value the field refuses (too long, a
    // character the database cannot hold) is reported in one message and the
    // control shows the field's value again. False when refused.
    bool write(const QVariant& v);

    void dataSetReset() override { changed(); }
    void rowChanged(int) override { changed(); }
    void cursorMoved(int) override { changed(); }
    void dataSetDestroyed() override { m_ds = nullptr; }

private:
    void changed();
    db::ClientDataSet* m_ds = nullptr;
    QString m_field;
    std::function<void()> m_refresh;
    bool m_writing = false;
};

class DBEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void bind(db::ClientDataSet* ds, const QString& field);
    FieldLink link;
    void refresh();
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    FieldLink link;
    void refresh();

private:
    void mostra(const QString& t);
    bool m_mostrando = false;
};

class DBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget* parent = nullptr);
    FieldLink link;
    void refresh();
};

class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    FieldLink link;
};

class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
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

} // namespace ui
