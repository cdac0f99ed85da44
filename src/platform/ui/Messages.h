#pragma once
// Every message box goes through here. The program installs the widget
// backend; tests install a recorder that logs each box and answers from a script.

#include <QList>
#include <QString>

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

struct MessageBox {
    Icon icon = Icon::None;
    QString title;
    QString text;
    bool question = false;
    bool defaultNo = false;
};

class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    // Returns true for "Sim" on a question; ignored otherwise.
    virtual bool show(const MessageBox& box) = 0;
};

class Messages {
public:
    static void info(const QString& text, const QString& title = QStringLiteral("Atenção"));
    static void plain(const QString& text);
    static void warning(const QString& title, const QString& text);
    static void error(const QString& title, const QString& text);
    static bool ask(const QString& title, const QString& text, bool defaultNo = true);
    // Not owned; nullptr restores the fallback (standard error, "Não").
    static void setBackend(MessageBackend* backend);
};

// Records the boxes; answers questions from `answers` in order (No when empty).
class MessageRecorder : public MessageBackend {
public:
    MessageRecorder() { Messages::setBackend(this); }
    ~MessageRecorder() override { Messages::setBackend(nullptr); }
    bool show(const MessageBox& box) override
    {
        boxes.append(box);
        return !answers.isEmpty() && answers.takeFirst();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const MessageBox& b : boxes)
            t << b.text;
        return t;
    }
    QList<MessageBox> boxes;
    QList<bool> answers;
};

} // namespace ui
