#pragma once
// The look-up of budget classifications, by mode. The SELECTs are built from what the user typed
// (typed text spliced with its apostrophes doubled).

#include <QString>

namespace consultaclassificacao {

// The command for a code text (blanks match any character); empty for an unknown mode.
QString comandoCodigo(int modo, const QString& codeText);
// The command for a name search.
QString comandoNome(int modo, const QString& name);
QString tabela(int modo);

} // namespace consultaclassificacao
