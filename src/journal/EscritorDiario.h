#pragma once
// The writer of generated journal lines (opening, routine generation): the
// chart account a line takes, the title and history cut to their columns,
// the line numbers, the lines without account and the batch sent to the
// database. Lines are kept in a buffer until `envia`.

#include "common/Mensagens.h"
#include "platform/db/ClientDataSet.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <array>
#include <functional>

namespace data { class Tdm; }

namespace escritordiario {

// One line as a generator makes it. Empty optional texts are written as null.
struct Linha {
    QString conta;       // as the generator names it; looked up in the chart
    QString historico;
    bool debito = true;
    double valor = 0;
    QDateTime data;
    int ie = 3;
    QString imp;
    QString vinGrupo, vinCodigo;
    QString evento, grupo;
    QVariant ug;         // null: no entity
    QString pkemp, receit, tipo, ndoc, extra, codlo;
    QString titulo;      // a heading line: this text in TITCO, no account and no amount
    QVariant automa;     // CONDIA's block number (the older journal only)
};

// How a generator wants its lines written.
struct Regras {
    // An account missing from the chart falls back to the nearest code with
    // more trailing zeros (contalancamento::resolveConta); else it must be there as is.
    bool aproxima = false;
    // The message for a line whose account is not in the chart; by default
    // "Conta não encontrada no plano de contas para lançamento! <conta>".
    std::function<mensagens::Mensagem(const QString& conta)> semConta;
    // A refused line ends the batch (the caller undoes it all) instead of
    // being left out while the others are written.
    bool paraNaRecusa = false;
    // The journal table the lines go to (the older CONDIA has fewer columns:
    // what it lacks is left out) and the chart its accounts are looked up in:
    // a statement giving BALCO and TITCO; empty, the data module's chart.
    QString tabela = QStringLiteral("CONDIA_TCE");
    QString plano;
};

// The text as its column holds it: cut to the field's size.
QString cortado(const db::Field& campo, const QString& texto);

class Escritor {
public:
    Escritor(data::Tdm& dm, Regras regras);
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;

    // Missing accounts and refused lines, in the order they happened;
    // `mensagens.aoAcrescentar` hears each at once.
    mensagens::Lista mensagens;
    long gravadas = 0;    // lines the database took
    long semConta = 0;    // lines written without account
    long recusadas = 0;   // lines the database refused
    double debito = 0;    // sums of the lines the database took
    double credito = 0;
    // The last line the database refused: its place in the batch sent (from
    // 1, in the order written) and the database's text.
    long recusadaNaRemessa = 0;
    QString erroRecusa;

    // (Re)opens the buffer. Lines take their numbers (SEQ) when sent.
    void abre();
    // Opens the buffer unless it is open (the numbering goes on).
    void preparaSeFechado();
    bool aberto() const { return m_buffer.isActive(); }
    void fecha() { m_buffer.close(); }

    // Adds one line to the buffer, numbered after the last one.
    void escreve(const Linha& l);
    // Lines waiting to be sent.
    long pendentes() const { return m_buffer.isActive() ? m_buffer.changeCount() : 0; }
    // Sends the waiting lines under a transaction guard (joining the
    // caller's transaction, which then decides) and forgets them; returns
    // the refused ones.
    int envia();
    // Forgets the waiting lines.
    void descarta();

private:
    // The buffer's columns, found once when it opens (a line sets them by position).
    enum Coluna { BALCO, TITCO, DATAE, DISCRI, DEBIT, CREDI, PKEMP, RECEIT, TIPO, NDOC, EXTRA, IE, IMP,
                  EVENTO, GRUPO, CODLO, UG, VINGRUPO, VINCODIGO, SEQ, AUTOMA, kColunas };
    // An account as the chart resolves it: the code written and its title cut to TITCO.
    struct ContaResolvida {
        QString balco, titulo;
    };

    db::Field& campo(Coluna c) { return *m_campos[c]; }
    void opcional(Coluna c, const QVariant& v); // set when the table has the column
    void texto(Coluna c, const QString& v);
    void preenche(const Linha& l);
    void carregaPlano();
    void numera();
    const ContaResolvida& contaNoPlano(const QString& conta);

    data::Tdm& m_dm;
    Regras m_regras;
    db::ClientDataSet m_buffer{QStringLiteral("CDSCONDIA")};
    double m_debitoPendente = 0, m_creditoPendente = 0;   // of the waiting lines
    double m_debitoRecusado = 0, m_creditoRecusado = 0;   // of those refused while sending
    double m_primeiroSeq = 0;   // of the batch being sent
    bool m_acompanhou = false; // the journal's numbers in use were looked at
    bool m_planoLido = false;
    std::array<db::Field*, kColunas> m_campos{};
    QHash<QString, QString> m_plano; // account -> title
    QHash<QString, ContaResolvida> m_resolvidas; // as generators name them; empty balco: not in the chart
};

} // namespace escritordiario
