#pragma once
// Links of bank accounts and extra-budget fichas to analytic accounts of
// the chart: the three pages' datasets, the check before a link is saved,
// the write-back by key with the previous values, and the copy between
// the ficha pages.

#include "common/Mensagens.h"
#include "platform/db/ClientDataSet.h"

namespace relacao {

enum class Pagina { ContaCorrente = 0, FichaReceita = 1, FichaDespesa = 2 };

QString comando(Pagina p);
QString tabela(Pagina p);
// Filter of the account search on each page (prefix notation).
QString filtroPlano(Pagina p);
// Question of the copy into `destino`, which the caller asks before
// `copia` (title "Atenção", No preselected); empty on the bank page.
QString perguntaCopia(Pagina destino);
// What the user is told when the database refuses a link.
QString mensagemRecusa(const QString& erro);

enum class Validacao { Ok, NaoEncontrada, Sintetica };
// An empty code is always Ok.
Validacao validaConta(db::Connection& ano, const QString& codigo);
QString textoValidacao(Validacao v);

// What a write of a link came to: not `gravou` leaves the row as the call says;
// the messages tell the user why.
using Gravacao = mensagens::Gravacao;

struct Copia {
    int feitos = 0; // rows written
    mensagens::Lista mensagens;
};

class Relacionamentos {
public:
    // `plano` gives the titles (the data module's chart dataset).
    Relacionamentos(db::Connection& ano, db::ClientDataSet& plano);

    db::ClientDataSet QRDESCON{QStringLiteral("QRDESCON")};
    db::ClientDataSet QRRECDIS{QStringLiteral("QRRECDIS")};
    db::ClientDataSet QRDESDIS{QStringLiteral("QRDESDIS")};
    db::ClientDataSet& dados(Pagina p);

    // Opens the page's dataset and closes the others.
    void abre(Pagina p);
    // Links record `registro` (1-based) to `codigo`; a row already in edit
    // keeps its edit. Not `gravou` leaves the row as it was.
    Gravacao vincula(Pagina p, int registro, const QString& codigo);
    // Writes null, without consulting the chart.
    Gravacao limpa(Pagina p, int registro);
    // Posts and writes the row in edit (a code typed into the grid). An
    // invalid code leaves the row in edit; a refused write restores it.
    Gravacao posta(Pagina p);
    // Repeats the codes of the other ficha page on the first ficha of
    // `destino` with the same BALCO (the user has agreed); stops at the
    // first code refused. Nothing on the bank page.
    Copia copia(Pagina destino);
    // Client-side order by a column, first row current, once the row in
    // edit is written (ok: ordered).
    Gravacao ordena(Pagina p, const QString& campo);

private:
    void configura(db::ClientDataSet& ds, Pagina p);
    db::Connection& m_ano;
    db::ClientDataSet& m_plano;
};

} // namespace relacao
