#pragma once
// A service's messages shown as the screens show them: one box each, with
// the kind's icon and the message's title.

#include "common/Mensagens.h"
#include "platform/ui/Messages.h"

namespace mensagens {

inline void mostra(const Mensagem& m)
{
    switch (m.tipo) {
    case Tipo::Simples: ui::Messages::plain(m.texto); break;
    case Tipo::Informacao: ui::Messages::info(m.texto, m.titulo); break;
    case Tipo::Aviso: ui::Messages::warning(m.titulo, m.texto); break;
    case Tipo::Erro: ui::Messages::error(m.titulo, m.texto); break;
    }
}

inline void mostra(const Lista& lista)
{
    for (const Mensagem& m : lista.itens())
        mostra(m);
}

} // namespace mensagens
