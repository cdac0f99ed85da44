/*
 * Reads the unified chart from the audit court's database and merges it into the year database's
 * CONPLA_TCE. The merge first upserts every unified account and remembers its code, then lists the
 * year chart's accounts outside that set and deletes each one that no other table refers to,
 * reporting the rest.
 */
#include "PlanoContas.h"

#include "platform/db/Connection.h"

#include <QSet>

namespace data {

QList<ContaUnica> lePlanoUnico(db::Connection& esolvar)
{
    QList<ContaUnica> plano;
    db::Query q(esolvar);
    q.open(QStringLiteral("select * from AUX_PLANOUNICO"));
    for (; !q.eof(); q.next())
        plano.append({q.text(QStringLiteral("CONTA")).trimmed(), q.text(QStringLiteral("DESCRICAO")), q.text(QStringLiteral("GRUPO"))});
    return plano;
}

QStringList contasLongas(const QList<ContaUnica>& plano)
{
    QStringList longas;
    for (const ContaUnica& c : plano)
        if (c.conta.size() > kTamanhoConta)
            longas << c.conta;
    return longas;
}

ResultadoMescla mesclaPlanoContas(db::Connection& year, const QList<ContaUnica>& plano)
{
    ResultadoMescla r;
    QSet<QString> noPlanoUnico;
    // MATCHING (BALCO) updates the row with that code, or inserts one when there is none.
    db::Statement grava(year, QStringLiteral("UPDATE OR INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES (?, ?, ?) MATCHING (BALCO)"));
    for (const ContaUnica& c : plano) {
        grava.setString(0, c.conta);
        grava.setString(1, c.grupo);
        grava.setString(2, c.descricao.left(90));
        grava.execute();
        noPlanoUnico.insert(c.conta);
        // Counts every entry written, so a code that appears twice in the plan counts twice.
        ++r.gravadas;
    }

    QList<QPair<QString, QString>> foraDoPlano;
    {
        db::Query q(year);
        // TRIM lets padded codes match the trimmed codes taken from lePlanoUnico; the list is
        // complete and the query closed before any delete runs.
        q.open(QStringLiteral("SELECT TRIM(BALCO), TITCO FROM CONPLA_TCE ORDER BY BALCO"));
        for (; !q.eof(); q.next())
            if (!noPlanoUnico.contains(q.statement()->asString(0)))
                foraDoPlano.append({q.statement()->asString(0), q.statement()->asString(1)});
    }
    db::Statement emUso(year, QStringLiteral(
        "SELECT 1 FROM RDB$DATABASE WHERE "
        "EXISTS (SELECT 1 FROM DESCON WHERE BALCO_TCE = :C) OR EXISTS (SELECT 1 FROM DESDIS WHERE BALCO_TCE = :C) "
        "OR EXISTS (SELECT 1 FROM RECDIS WHERE BALCO_TCE = :C) OR EXISTS (SELECT 1 FROM DESPES WHERE BALCO_TCE = :C) "
        "OR EXISTS (SELECT 1 FROM CONDIA_TCE WHERE BALCO = :C)"));
    db::Statement exclui(year, QStringLiteral("DELETE FROM CONPLA_TCE WHERE BALCO = ?"));
    for (const auto& [conta, titulo] : foraDoPlano) {
        emUso.setValue(QStringLiteral("C"), conta);
        emUso.execute();
        // fetch is true when the one-row probe matched; closing it lets the same statement run
        // again for the next account.
        const bool usada = emUso.fetch();
        emUso.close();
        if (usada) {
            r.mantidas << conta + QStringLiteral(" - ") + titulo;
            continue;
        }
        exclui.setString(0, conta);
        exclui.execute();
        ++r.excluidas;
    }
    return r;
}

} // namespace data
