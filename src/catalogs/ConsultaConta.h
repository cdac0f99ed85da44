#pragma once
// The account look-up: by code or by title. The SELECTs are built from what the user typed
// (typed text spliced with its apostrophes doubled).

#include <QString>

namespace consultaconta {

QString comandoCodigo(const QString& digits);
QString comandoNome(const QString& text);

} // namespace consultaconta
