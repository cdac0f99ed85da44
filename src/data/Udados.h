#pragma once
// The data module: the three connections, the shared datasets on the
// module's tables, the scratch queries every screen borrows, the
// program-wide transaction descriptor. A new journal line takes its number
// (SEQ) when it is written (data/Numeracao).

#include "common/Mensagens.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"

namespace data {

// Kept for the screens that set it before a transaction. Firebird has no
// dirty read: every transaction here is read committed.
struct TTransactionDesc {
    int TransactionID = 0;
    int IsolationLevel = 0;
    int GlobalID = 0;
    int CustomIsolation = 0;
};

// Names of the entry kinds (IE) shown by LANCAMENTO; empty for others.
QString nomeLancamento(int ie);

// A looked-up TITCO: the chart title of the account in `chave`.
db::FieldSpec tituloDoPlano(db::ClientDataSet& plano, const QString& chave, int tamanho);

// What writing a dataset's change log came to.
using Gravacao = mensagens::Gravacao;

// Applies `ds`'s change log in the caller's transaction; each row the
// database refuses is skipped and becomes a message (textoErroGravacao)
// instead of going to the dataset's own handler.
Gravacao aplicaAlteracoes(db::ClientDataSet& ds, int maxErros);

class Tdm {
public:
    // Connects Conexao at once; throws ErroDeConexao (Conexoes.h), whose
    // box the program shows before it ends, when the year database cannot
    // be reached.
    Tdm();
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    db::Connection Conexao{QStringLiteral("Conexao")};
    db::Connection esolvar{QStringLiteral("esolvar")};
    db::Connection Conexao_TABELA_EVENTOS{QStringLiteral("Conexao_TABELA_EVENTOS")};

    db::ClientDataSet cdscondia{QStringLiteral("cdscondia")};
    db::ClientDataSet cdsConpla{QStringLiteral("cdsConpla")};
    db::ClientDataSet cdsconhis{QStringLiteral("cdsconhis")};
    db::ClientDataSet cdscliente{QStringLiteral("cdscliente")};
    db::ClientDataSet cdsLogo{QStringLiteral("cdsLogo")};
    db::ClientDataSet QRAUX1{QStringLiteral("QRAUX1")};
    db::ClientDataSet CdsAtualiza{QStringLiteral("CdsAtualiza")};

    db::Query qrCliente{Conexao};
    db::Query qrLogo{Conexao};
    db::Query qrAtualiza{Conexao};
    db::Query QRAUX{Conexao};
    db::Query qratualiza_esolvar{esolvar};

    // What the connections opened on demand have to say (the audit court's
    // path); the module's owner listens through aoAcrescentar.
    mensagens::Lista avisos;

    TTransactionDesc Transacao;

    // Sets Transacao and guards a transaction on Conexao: begins one, or
    // joins the one already active.
    [[nodiscard]] db::Transaction iniciaTransacao();
    // Applies a dataset's change log inside that transaction and commits what
    // was written; failed rows stay in the log, each with its message. A lost
    // connection ends the batch with one message; its rows stay in the log.
    Gravacao gravaAlteracoes(db::ClientDataSet& ds, int maxErros);

    // Brings the chart up to date with the audit court's unified chart, all
    // or nothing (mesclaPlanoContas); returns the warning that lists the
    // accounts kept because they are in use, if any. Throws on a failure
    // (db::DbError with the database's text, SystemError with the module's).
    mensagens::Lista ImportaPlanoContas();

    // The fiscal year (CADCLI.MEXER) read through qrCliente; 0 when unset.
    int exercicio();

    // The message for a row the database refused.
    static QString textoErroGravacao(const QString& error);
    // The message for a batch ended by a lost connection.
    static QString textoConexaoPerdida(const QString& error);

private:
    void configure();
};

// The data module of the running program (created first at start-up).
extern Tdm* dm;

} // namespace data
