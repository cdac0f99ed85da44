/*
 * Builds the wait window as a frameless, always-on-top tool window with a fixed 223×63 size. It
 * holds a teal caption, a fixed message line and a 0–100 progress bar with no text, which callers
 * move through the public progresso member. The window places itself at the centre of the primary
 * screen when it is created.
 */
#include "Aguarde.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFrmAguarde::TFrmAguarde(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setFixedSize(223, 63);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Aguarde..."), this);
    title->setStyleSheet(QStringLiteral("background: #008080; color: white; font-weight: bold; padding: 2px;"));
    auto* text = new QLabel(QStringLiteral("Verificando Inconsistências..."), this);
    text->setStyleSheet(QStringLiteral("color: #008080; font-weight: bold;"));
    text->setAlignment(Qt::AlignCenter);
    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setRange(0, 100);
    progresso->setTextVisible(false);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(progresso);
    // The window is centred using the primary screen's full geometry. With no screen it stays at
    // its default position.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}
