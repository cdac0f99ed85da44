#include "TravaGeracao.h"

#include "data/EsquemaAnual.h"
#include "platform/db/Connection.h"

namespace travageracao {

namespace {

// Months as one number each (year * 100 + month), so that periods of
// different years never meet.
int mes(const QDate& d) { return d.year() * 100 + d.month(); }

} // namespace

Trava::Trava(const db::Connection& ano, const QDate& de, const QDate& ate) : m_conexao(std::make_unique<db::Connection>(QStringLiteral("TravaGeracao")))
{
    db::Connection& c = *m_conexao;
    c.database = ano.database;
    c.user = ano.user;
    c.password = ano.password;
    c.role = ano.role;
    c.charset = ano.charset;
    c.waitOnLocks = false; // the second workstation is told at once
    c.open();
    data::garanteTabelaTravaGeracao(c);
    c.startTransaction();
    try {
        db::Statement s(c, QStringLiteral("UPDATE OR INSERT INTO TRAVA_GERACAO (MES) VALUES (?) MATCHING (MES)"));
        for (QDate d(de.year(), de.month(), 1); d <= ate; d = d.addMonths(1)) {
            s.setInt(0, mes(d));
            s.execute();
        }
    } catch (const db::DbError& e) {
        c.rollback();
        // a row another transaction holds: lock conflict, update conflict or deadlock
        if (e.sqlCode() == -913 || e.sqlCode() == -901 || e.sqlCode() == -803)
            throw Ocupada(QStringLiteral("Outro usuário está gerando os lançamentos deste período (%1 a %2). "
                                         "Aguarde o término e lance de novo; nada foi alterado.")
                              .arg(de.toString(QStringLiteral("dd/MM/yyyy")), ate.toString(QStringLiteral("dd/MM/yyyy"))));
        throw;
    }
}

Trava::~Trava()
{
    try {
        if (m_conexao->inTransaction())
            m_conexao->rollback();
        m_conexao->close();
    } catch (...) {
        // the attachment's end frees the rows all the same
    }
}

} // namespace travageracao
