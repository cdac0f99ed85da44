/*
 * Seed data and journal text for the year-end checks. kAno fills the 2008 chart, budget,
 * commitments, payment and revenue, and linha writes one CONDIA row as an INSERT. abertura and
 * diario build the journal from linha. Each constant is a series of ';'-separated statements in
 * one string.
 */
#pragma once
// A small year for the journal checks: the chart, the budget and an older
// journal that agrees with it. Journal order (date, kind, entry): 1-2
// opening, 3-4 collection (Feb), 5-6 commitment (Mar), 7-10 asset (May),
// 11-12 payment (Jun, the last entry).

#include <QString>

namespace checagemdados {

// The journal entries match these rows: revenue 1 (800 on 10 Feb) is entry 3-4, commitment 1 (500
// on 5 Mar) is 5-6, and payment order 1 (300 on 10 Jun) is 11-12. Commitment 9, on the extra ficha
// 2, has no line in diario().
inline const char* kAno =
    "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('Prefeitura Municipal de São João D''Oeste', '2008');"
    "INSERT INTO PARAMEDU (RD) VALUES ('N');"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('112101', 'RECEITA A REALIZAR', 'D', 'F', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('121101', 'DOTACAO', 'C', 'F', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('131101', 'CREDITO DISPONIVEL', 'D', 'F', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('153101', 'RECEITA ARRECADADA', 'C', 'F', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('163101', 'DESPESA EMPENHADA', 'D', 'F', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('211201', 'BANCOS', 'D', 'F', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('242101', 'DESPESA PAGA', 'D', 'F', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('300000', 'SISTEMA PATRIMONIAL', 'D', ' ', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('334601', 'BENS MOVEIS', 'D', 'F', 200);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('391101', 'VARIACOES PATRIMONIAIS', 'C', 'F', 200);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('441103', 'BAIXA DE BENS', 'D', 'F', 0);"
    "INSERT INTO CONPLA (BALCO, TITCO, D_C, GRUPO, SALDO) VALUES ('491101', 'VARIACOES ECONOMICAS', 'C', 'F', 0);"
    "INSERT INTO DESDIS (FICHA, EXTRA, DOTAC) VALUES (1, 'N', 1000);"
    "INSERT INTO DESDIS (FICHA, EXTRA, DOTAC) VALUES (2, 'S', 0);"
    "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, DATAE, VADEM, PKEMPA) VALUES (1, 1, 1, 'OR', '2008-03-05', 500, 0);"
    "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, DATAE, VADEM) VALUES (9, 9, 2, 'EX', '2008-03-06', 777);"
    "INSERT INTO ORDPAG (ORDPG, DTPAG, VALOR) VALUES (1, '2008-06-10', 300);"
    "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, PKEMP, VALOR) VALUES (1, 1, 1, 300);"
    "INSERT INTO RECDIS (FICHA, EXTRA, BALCO) VALUES (1, 'N', '153101');"
    "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (1, 1, '2008-02-10', 800);";

inline QString linha(int seq, const char* balco, const char* titco, const char* data, int ie, int imp, double debito, double credito, const char* discri)
{
    // SEQUENCIA and SEQ both take `seq` through the repeated %1.
    return QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, SEQ, BALCO, TITCO, DATAE, IE, IMP, DEBIT, CREDI, DISCRI) "
                          "VALUES (%1, %1, '%2', '%3', '%4', %5, %6, %7, %8, '%9');")
        .arg(seq)
        .arg(QLatin1String(balco), QLatin1String(titco), QLatin1String(data))
        .arg(ie)
        .arg(imp)
        .arg(debito)
        .arg(credito)
        .arg(QLatin1String(discri));
}

inline QString abertura()
{
    // The opening is one balanced entry with IMP 1: 1000 is debited to 131101 and credited to
    // 121101, the same amount as ficha 1's DOTAC.
    return linha(1, "131101", "CREDITO DISPONIVEL", "2008-01-01", 1, 1, 1000, 0, "ABERTURA")
           + linha(2, "121101", "DOTACAO", "2008-01-01", 1, 1, 0, 1000, "ABERTURA");
}

inline QString diario()
{
    // IMP numbers the five entries 1 to 5 in date order, and the asset entry 4 has four lines.
    // Debits and credits each sum to 3000 over the twelve lines.
    return abertura() + linha(3, "153101", "RECEITA ARRECADADA", "2008-02-10", 8, 2, 800, 0, "ARRECADACAO")
           + linha(4, "112101", "RECEITA A REALIZAR", "2008-02-10", 8, 2, 0, 800, "ARRECADACAO")
           + linha(5, "131101", "CREDITO DISPONIVEL", "2008-03-05", 7, 3, 500, 0, "EMPENHO 1")
           + linha(6, "163101", "DESPESA EMPENHADA", "2008-03-05", 7, 3, 0, 500, "EMPENHO 1")
           + linha(7, "334601", "BENS MOVEIS", "2008-05-20", 10, 4, 200, 0, "MESA")
           + linha(8, "391101", "VARIACOES PATRIMONIAIS", "2008-05-20", 10, 4, 0, 200, "MESA")
           + linha(9, "441103", "BAIXA DE BENS", "2008-05-20", 10, 4, 200, 0, "MESA")
           + linha(10, "491101", "VARIACOES ECONOMICAS", "2008-05-20", 10, 4, 0, 200, "MESA")
           + linha(11, "242101", "DESPESA PAGA", "2008-06-10", 13, 5, 300, 0, "PAGAMENTO")
           + linha(12, "211201", "BANCOS", "2008-06-10", 13, 5, 0, 300, "PAGAMENTO");
}

} // namespace checagemdados
