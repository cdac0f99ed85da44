#pragma once
// The events table: events and their groups kept in step, group numbering,
// the account of a group checked against the audit court's unified chart
// before it is written, and the preview of a group's statement.

#include "common/Mensagens.h"
#include "platform/db/ClientDataSet.h"

#include <optional>

namespace eventos {

// One more than the event's highest group; 1 for an event without groups.
int proximoGrupo(db::Connection& eventos, const QString& evento);

// Filter of the unified chart for a search box ("CONTA='12*'"); empty text, no filter.
QString filtroPlano(const QString& coluna, const QString& texto);

// Sum of a column of the preview, as money with four decimals.
double totalColuna(db::ClientDataSet& ds, int campo);
QString textoTotal(double total);

// A transaction guard for the user's own statements, never committed: what
// they write is rolled back when it goes. Throws db::DbError while another
// transaction is active on `ano`, which the guard would join and could not undo
// apart from the work it would throw away.
[[nodiscard]] db::Transaction transacaoDesfeita(db::Connection& ano);
// The refusal of that guard, for the user's statements run in a read-only
// snapshot instead (the events check).
void recusaSeEmTransacao(db::Connection& ano);

// Runs `sql` on the year database into `resultado` inside a transaction that
// is always rolled back, so a preview never changes data. Throws db::DbError
// with the database's text; refuses while another transaction is active.
void previa(db::Connection& ano, const QString& sql, db::ClientDataSet& resultado);

// What a write came to (held back or refused: the messages say why).
using Gravacao = mensagens::Gravacao;

class TabelaEventos {
public:
    TabelaEventos(db::Connection& eventos, db::Connection& esolvar);

    db::ClientDataSet cdsEvento{QStringLiteral("cdsEvento")};
    db::ClientDataSet cdsGrupo{QStringLiteral("cdsGrupo")};
    db::ClientDataSet cdsPlano{QStringLiteral("cdsPlano")};

    // Opens the events, the groups of the first one and the unified chart.
    void abre();
    // Reads the groups of the current event again.
    void acompanhaEvento();
    QString eventoAtual();

    // A new group of the current event, numbered max + 1, shown but not
    // written until its account is in the unified chart; none while the
    // pending groups cannot be written.
    Gravacao novoGrupo();
    // Posts the group in edit and writes pending groups. A group whose
    // account is not in the unified chart stays unwritten with its warning;
    // a refusal of the database gives its text and cancels the change.
    Gravacao gravaGrupo();
    Gravacao excluiGrupo();
    // A new routine event with the next free three-digit code, written at once.
    Gravacao novoEvento();
    Gravacao gravaEvento();
    Gravacao excluiEvento();
    // Changes not written yet (groups held back by their account).
    bool pendente();
    // The unified chart's title of `conta`; empty when absent.
    QString nomeDaConta(const QString& conta);

private:
    // The row Insert appended, until something is typed in it: it is neither
    // written nor checked, and it goes once the cursor has left it.
    struct LinhaNova {
        QString chave;           // the field that tells it apart
        QVariant valor;
        QStringList preenchidos; // the fields the program filled in
    };
    std::optional<LinhaNova>& novaDe(db::ClientDataSet& ds);
    bool emBranco(db::ClientDataSet& ds, int linha, const LinhaNova& nova);
    // Drops the new row when it is still blank and the cursor has left it;
    // true when it is blank and current (nothing to write for it yet).
    bool separaEmBranco(db::ClientDataSet& ds);
    Gravacao grava(db::ClientDataSet& ds);
    db::Connection& m_eventos;
    db::Connection& m_esolvar;
    std::optional<LinhaNova> m_eventoNovo, m_grupoNovo;
    bool m_acrescentando = false; // the grids follow the append: no write meanwhile
};

} // namespace eventos
