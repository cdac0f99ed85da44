#pragma once
// Vínculo look-ups of the journal screens, typed text quoted.

#include "platform/db/Connection.h"

#include <optional>

namespace vinculos {

// Name of the first vínculo group starting with `grupo`; none when no group does.
std::optional<QString> nomeGrupo(db::Connection& ano, const QString& grupo);
// Name of the first code starting with `codigo` in a group starting with `grupo`.
std::optional<QString> nomeCodigo(db::Connection& ano, const QString& grupo, const QString& codigo);
// The exact pair is registered.
bool existe(db::Connection& ano, const QString& grupo, const QString& codigo);

} // namespace vinculos
