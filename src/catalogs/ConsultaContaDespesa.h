#pragma once
// The look-up of expense accounts (class 3). The SELECTs are built from what the user typed
// (typed text spliced with its apostrophes doubled).

#include <QString>

namespace consultacontadespesa {

// The command for a search text (empty: every class-3 account).
QString comando(const QString& text, bool porBalco);

} // namespace consultacontadespesa
