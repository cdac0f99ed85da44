#pragma once
// The standard-history look-up. The SELECTs are built from what the user typed
// (typed text spliced with its apostrophes doubled).

#include <QString>

namespace consultahistorico {

QString comandoCodigo(const QString& code);
QString comandoNome(const QString& text);

} // namespace consultahistorico
