#pragma once
// The entities of the year (TABEMPRESA): the one list every screen and
// filter offers, and the entity look-up's command.

#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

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
