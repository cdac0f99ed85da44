#pragma once
// Standard histories: saving and deleting.

#include <QtGlobal>

namespace data { class Tdm; }

namespace historicos {
enum class Exclusao { NaoEncontrado, EmUso, Excluido, Falhou };
// True when journal lines of the older journal use the history.
bool emUso(data::Tdm& dm, qint64 histo);
// Deletes history `histo` from the histories' dataset and the database,
// refused while journal lines use it.
Exclusao exclui(data::Tdm& dm, qint64 histo);
// Posts, applies (stopping at the first error) and commits when none failed.
bool salva(data::Tdm& dm);
void cancela(data::Tdm& dm);
} // namespace historicos
