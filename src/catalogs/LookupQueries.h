#pragma once
// The SELECTs of the look-up dialogs, built from what the user typed (typed
// text is spliced with its apostrophes doubled).

#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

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

namespace entidades {
struct Entidade {
    int codigo = 0; // EMPRESA
    QString nome;
};
// The entities of the year (TABEMPRESA), in code order.
QList<Entidade> lista(db::Connection& ano);
// The name of entity `codigo`; nullopt when there is none.
std::optional<QString> nome(db::Connection& ano, qint64 codigo);
// The entity look-up dialog's command: the code as ENTIDADE and the name, by name.
QString comandoPesquisa();
} // namespace entidades
