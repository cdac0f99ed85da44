/*
 * Gives the routine-generation tests a fixed year and a set of events that read it. kAno is SQL
 * text to run on the year database. eventosPadrao builds three events from kFonte, and
 * gravaEventos writes a list of events and their groups into the events database, replacing
 * whatever it held. The events must be written before any routine is generated from them.
 */
#pragma once
// The small municipality both routine-generation tests run on.

#include "TestDatabases.h"

#include <QList>
#include <QString>

namespace rotinadados {

// Receipts of three revenue fichas: entity 1 (vínculo 001/100),
// entity 2 (002/200) and entity 100 (001/101).
inline const char* kAno = R"(
INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA', '2008');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'BANCO CONTA MOVIMENTO');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21810000000', 'F', 'CONSIGNACOES');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('40000000000', ' ', 'RECEITAS');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41000000000', ' ', 'RECEITAS CORRENTES');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41110000000', ' ', 'RECEITA TRIBUTARIA');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112000000', 'F', 'IMPOSTOS');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112300000', 'F', 'IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL');
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'SAUDE');
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('002', 'EDUCACAO');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '100', 'PROPRIOS');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '101', 'CONVENIOS');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('002', '200', 'FUNDEB');
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'Prefeitura');
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'Câmara');
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (100, 'Instituto de Previdência');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) VALUES (1, 1, '41112', 'N', '001', '001', '001', '100');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) VALUES (2, 2, '41112', 'N', '001', '001', '002', '200');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) VALUES (3, 100, '411123', 'N', '001', '001', '001', '101');
INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, HISTO) VALUES (1, 1, '2008-01-10', 100, 'IPTU JANEIRO');
INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, HISTO) VALUES (2, 1, '2008-02-15', 200, '');
INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, HISTO) VALUES (3, 2, '2008-01-20', 50, 'TAXA D''AGUA');
INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, HISTO) VALUES (4, 2, '2008-03-10', 70, 'TAXA');
INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, HISTO) VALUES (5, 3, '2008-01-25 15:30:00', 30, 'CONTRIBUICAO');
INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, HISTO) VALUES (6, 3, '2008-06-01', 40, 'CONTRIBUICAO');
INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, EVENTO) VALUES (0, 1, '2008-01-01', '11111010000', 1000, '101');
)";

// %1 adds extra select columns before FROM, such as ", F.CODRE AS DESDOBRAR"; an empty argument
// gives the base query. The WHERE lets a period be spliced in, and all three seeded fichas have
// EXTRA 'N'.
inline const QString kFonte = QStringLiteral(
    "SELECT R.VAREC AS VALOR, R.DTLAN AS DTLAN, F.VINGRUPO, F.VINCODIGO, F.EMPRESA, R.NLANC AS RECEIT, R.HISTO AS DESCRICAO%1 "
    "FROM RECEIT R INNER JOIN RECDIS F ON F.FICHA = R.FICHA WHERE F.EXTRA = 'N'");

// One event and its groups; lancamento defaults to "D".
struct Evento {
    QString codigo, nome, lancamento = QStringLiteral("D");
    struct G {
        // One group: its debit or credit side, account, split flag, source SQL, and date column,
        // which defaults to R.DTLAN.
        QString dc, conta, desdobrar, sql, data = QStringLiteral("R.DTLAN");
    };
    QList<G> grupos;
};

// Event 001 books the receipts on the bank and the revenue by nature,
// event 002 on an extra-budget account; both balance.
inline QList<Evento> eventosPadrao()
{
    // Every group reads the same six receipts, so each side sums 100 + 200 + 50 + 70 + 30 + 40 =
    // 490 and events 001 and 002 balance. Only 001's credit group splits, by CODRE. Event 101 is
    // an 'I' opening event with one group.
    return {
        {QStringLiteral("001"), QStringLiteral("RECEITA ARRECADADA"), QStringLiteral("D"),
         {{QStringLiteral("D"), QStringLiteral("11111010000"), {}, kFonte.arg(QString())},
          {QStringLiteral("C"), QStringLiteral("40000000000"), QStringLiteral("S"), kFonte.arg(QStringLiteral(", F.CODRE AS DESDOBRAR"))}}},
        {QStringLiteral("002"), QStringLiteral("CONSIGNACAO"), QStringLiteral("D"),
         {{QStringLiteral("D"), QStringLiteral("21810000000"), {}, kFonte.arg(QString())},
          {QStringLiteral("C"), QStringLiteral("11111010000"), {}, kFonte.arg(QString())}}},
        {QStringLiteral("101"), QStringLiteral("ABERTURA"), QStringLiteral("I"),
         {{QStringLiteral("D"), QStringLiteral("11111010000"), {}, kFonte.arg(QString())}}},
    };
}

// Replaces the events table.
inline void gravaEventos(db::Connection& eventos, const QList<Evento>& lista)
{
    // Groups are cleared before events, so no group is left pointing at a deleted event.
    testing::exec(eventos, QStringLiteral("DELETE FROM GRUPO; DELETE FROM EVENTO;"));
    for (const Evento& e : lista) {
        QString sql = QStringLiteral("INSERT INTO EVENTO (EVENTO, NOME, LANCAMENTO) VALUES (%1, %2, %3);")
                          .arg(db::quoted(e.codigo), db::quoted(e.nome), db::quoted(e.lancamento));
        // Groups are numbered from 1 within each event and named "GRUPO n"; an empty desdobrar is
        // stored as NULL, not as an empty string.
        int n = 0;
        for (const Evento::G& g : e.grupos) {
            ++n;
            sql += QStringLiteral("INSERT INTO GRUPO (GRUPO, EVENTO, D_C, CONTA, DESDOBRAR, NOME, SQL, DATA) VALUES (%1, %2, %3, %4, %5, %6, %7, %8);")
                       .arg(n)
                       .arg(db::quoted(e.codigo), db::quoted(g.dc), db::quoted(g.conta),
                            g.desdobrar.isEmpty() ? QStringLiteral("NULL") : db::quoted(g.desdobrar),
                            db::quoted(QStringLiteral("GRUPO %1").arg(n)), db::quoted(g.sql), db::quoted(g.data));
        }
        // One batch per event: the event row followed by its groups.
        testing::exec(eventos, sql);
    }
}

} // namespace rotinadados
