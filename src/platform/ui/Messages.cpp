/*
 * Routes every message through one process-wide backend pointer. Each Messages call builds a
 * MessageBox and hands it to the installed backend. When none is installed, it prints "[title]
 * text" to standard error and answers false.
 */
#include "Messages.h"

#include <cstdio>

namespace ui {

namespace {
MessageBackend* g_backend = nullptr;

bool deliver(const MessageBox& box)
{
    if (g_backend)
        return g_backend->show(box);
    std::fprintf(stderr, "[%s] %s\n", box.title.toUtf8().constData(), box.text.toUtf8().constData());
    return false;
}
} // namespace

void Messages::setBackend(MessageBackend* backend) { g_backend = backend; }

void Messages::info(const QString& text, const QString& title) { deliver({Icon::Information, title, text}); }
void Messages::plain(const QString& text) { deliver({Icon::None, QString(), text}); }
void Messages::warning(const QString& title, const QString& text) { deliver({Icon::Warning, title, text}); }
void Messages::error(const QString& title, const QString& text) { deliver({Icon::Error, title, text}); }

bool Messages::ask(const QString& title, const QString& text, bool defaultNo)
{
    // Only ask sets question, so only ask can get a true answer from the backend.
    return deliver({Icon::Question, title, text, true, defaultNo});
}

} // namespace ui
