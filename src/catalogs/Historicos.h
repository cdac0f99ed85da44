#pragma once
// Standard histories: saving and deleting.

#include "common/Mensagens.h"
#include "data/Udados.h"

namespace historicos {
enum class Exclusao { NaoEncontrado, EmUso, Excluido, Falhou };
struct ResultadoExclusao {
    Exclusao estado = Exclusao::NaoEncontrado;
    mensagens::Lista mensagens; // the database's refusal when it failed
};
// True when journal lines of the older journal use the history.
bool emUso(data::Tdm& dm, qint64 histo);
// Deletes history `histo` from the histories' dataset and the database,
// refused while journal lines use it.
ResultadoExclusao exclui(data::Tdm& dm, qint64 histo);
// Posts, applies (stopping at the first error) and commits when none failed.
data::Gravacao salva(data::Tdm& dm);
void cancela(data::Tdm& dm);
} // namespace historicos
