#pragma once
// The ledger printout without widgets: the journal lines by account, one
// account per page, each closed by its totals and its balance with the
// debit/credit mark.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "reports/CabecalhoReport.h"
#include "reports/SelecaoRelatorio.h"

#include <optional>

namespace razaoreport {

struct Selecao {
    QString conta;               // BALCO digits; empty: every account
    QString prefixo;             // the accounts whose code starts with it (under a title); empty: no condition
    QDate de, ate;               // null: no bound
    selecao::Vinculo vinculo;
};

// " AND c1 AND c2 ..." after the fixed WHERE, or empty.
QString condicoes(const Selecao& s);
QString comando(const Selecao& s);

// Balance of an account from its debit and credit totals: one positive
// figure on its side and the mark "D" or "C"; nothing when they are equal.
struct Saldo {
    double debito = 0, credito = 0;
    QString marca;
};
Saldo saldo(double debitos, double creditos);

// The account typed in the account edit, checked against the chart.
struct ContaTipada {
    bool encontrada = false;
    bool titulo = false;         // characters 5 and 6 are "00": a heading
    QString titco;
};
ContaTipada verificaConta(db::Connection& c, const QString& balco);
// Characters 5 and 6 "00": a heading account, which takes no entries.
inline bool ehTitulo(const QString& balco) { return balco.mid(4, 2) == QLatin1String("00"); }
inline const QString kContaTitulo = QStringLiteral("Selecione uma conta, esse código é de um titulo!");

void abre(db::ClientDataSet& q, db::Connection& c, const Selecao& s);

// The key a printed line of the ledger leads to: its record, date and account.
struct Chave {
    qint64 sequencia = 0;
    QDate data;
    QString balco;
    QString texto() const;
    static std::optional<Chave> de(const QString& texto);
};

// Where the ledger's page header and footer sit (mm); the ledger by system
// prints the same ledger with its own title and positions.
struct Leiaute {
    QString titulo = QStringLiteral("R A Z Ã O ");
    double alturaCabecalho = 38.4;
    double tituloCentro = 196.9 / 2, tituloTopo = 30.2;
    double linha1Topo = 20.1, linha2Topo = 24.3;
    double paginaDireita = 168.5, paginaTopo = 24.1;
    double titcoEsquerda = 61.6;
    double alturaRodape = 10.6;
};

// The ledger's lines as a table: account, title, date, history, debit,
// credit and the line's number.
report::Tabela tabela(const QString& nome, std::shared_ptr<const report::RowSource> linhas);

// The layout over the rows of `q`; an empty selection gives a blank page.
report::Report relatorio(const cabecalho::Cliente& cliente, db::ClientDataSet& q, const selecao::Vinculo& v, const Leiaute& leiaute = {});

} // namespace razaoreport
