#pragma once
// A job as the screens run it: its questions as boxes with No preselected,
// and the books check that follows it shown when it found something.

#include "common/Trabalho.h"
#include "platform/ui/Messages.h"

namespace trabalhoui {

// The screen's part of a job's progress; the screen adds its bars, texts,
// stop button and the books check (conferencialivros::achados).
inline trabalho::Progresso progresso()
{
    trabalho::Progresso p;
    p.pergunta = [](const QString& titulo, const QString& texto) { return ui::Messages::ask(titulo, texto, true); };
    return p;
}

// The books check's findings after a job, in one box (the first lines; the
// "Conferência dos Livros" screen lists them all).
inline void mostraConferencia(const trabalho::Resultado& r)
{
    if (!r.conferenciaComAchados || r.conferencia.isEmpty())
        return;
    constexpr int kLinhas = 25;
    QStringList linhas = r.conferencia.mid(0, kLinhas);
    if (r.conferencia.size() > kLinhas)
        linhas << QStringLiteral("... (%1 linhas; veja \"Conferência dos Livros\")").arg(r.conferencia.size() - 1);
    ui::Messages::warning(QStringLiteral("Conferência dos Livros"), linhas.join(QLatin1Char('\n')));
}

} // namespace trabalhoui
