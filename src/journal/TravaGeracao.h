#pragma once
// One generation of a period at a time, across workstations: the months of
// the period are taken as rows of TRAVA_GERACAO in a no-wait transaction of
// an attachment of their own, held while the guard lives and rolled back at
// its end (nothing of it is ever stored). A second workstation asking for a
// month already taken is refused at once.

#include <QDate>
#include <QString>
#include <memory>
#include <stdexcept>

namespace db { class Connection; }

namespace travageracao {

// Another workstation holds a month of the period.
class Ocupada : public std::runtime_error {
public:
    explicit Ocupada(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    QString texto() const { return m_texto; }
private:
    QString m_texto;
};

class Trava {
public:
    // Attaches to the database of `ano` (open) as its user and role; throws
    // Ocupada, or db::DbError when the database cannot be reached.
    Trava(const db::Connection& ano, const QDate& de, const QDate& ate);
    ~Trava();
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;
private:
    std::unique_ptr<db::Connection> m_conexao;
};

} // namespace travageracao
