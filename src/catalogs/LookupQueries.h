#pragma once
// The SELECTs of the look-up dialogs, built from what the user typed (typed
// text is spliced with its apostrophes doubled).

#include <QString>

namespace localizabalco {
QString comandoCodigo(const QString& digits);
QString comandoNome(const QString& text);
} // namespace localizabalco

namespace pesconplatce {
// The command for a search text (empty: every class-3 account).
QString comando(const QString& text, bool porBalco);
} // namespace pesconplatce

namespace classificacao {
// The command for a code text (blanks match any character); empty for an unknown mode.
QString comandoCodigo(int modo, const QString& codeText);
// The command for a name search.
QString comandoNome(int modo, const QString& name);
QString tabela(int modo);
} // namespace classificacao

namespace pesqhistorico {
QString comandoCodigo(const QString& code);
QString comandoNome(const QString& text);
} // namespace pesqhistorico
