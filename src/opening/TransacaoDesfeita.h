#pragma once
// A transaction that is always rolled back: the user's own statements run
// inside it as typed, and nothing they write survives.

#include "platform/db/Connection.h"

namespace opening {

class TransacaoDesfeita {
public:
    // Refuses to start while the connection has a transaction of its own,
    // which a rollback here would throw away.
    explicit TransacaoDesfeita(db::Connection& c) : m_c(c)
    {
        if (c.inTransaction())
            throw db::DbError(QStringLiteral("Há uma transação em andamento na base do exercício; conclua-a antes."));
        c.startTransaction();
    }
    ~TransacaoDesfeita()
    {
        try {
            m_c.rollback();
        } catch (...) {
        }
    }
    TransacaoDesfeita(const TransacaoDesfeita&) = delete;
    TransacaoDesfeita& operator=(const TransacaoDesfeita&) = delete;

private:
    db::Connection& m_c;
};

} // namespace opening
