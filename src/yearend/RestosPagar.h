#pragma once
// Classification of the unpaid commitments of earlier years (restos a
// pagar): the list, its flags, the checks before a row is saved, the bulk
// completion of subelements with 99, the problem list RPAUDESP.TXT and the
// copy of the classification to the annulments.

#include "common/ClassificacaoDespesa.h"
#include "common/Mensagens.h"

#include <QSet>
#include <QStringList>

namespace db { class Connection; class ClientDataSet; }

namespace restospagar {

// The list the screen edits (the commitments, not their annulments).
QString sqlLista();

// What the flags are measured against, read once in one snapshot.
struct Referencias {
    classificacao::Contas despesa; // class-3 accounts of CONPLA_TCE
    QSet<QString> unidades;         // CODLO of DESDIS
    QSet<QString> contas;           // every BALCO of CONPLA_TCE
};
Referencias carregaReferencias(db::Connection& year);

// CFPRO_ANT without separators has fewer than 13 characters.
bool funcionalInvalida(const QString& cfpro);

struct Erros {
    bool codlo = false;
    bool balcoTce = false;
    bool catec = false;
    bool cfpro = false;
};
Erros erros(const Referencias& r, const QString& codlo, const QString& balcoTce, const QString& catec, const QString& cfpro);

// The message that keeps a row in edit, or empty when the unit and the
// category are this year's.
QString confereAntesDeGravar(db::Connection& year, const QString& codlo, const QString& catec);

// The category with its subelement set to 99 (its first ten characters kept).
QString comSubelemento99(const QString& catec);

// "UPDATE FRESPA ..." for a row with PKEMPR; empty without one.
QString sqlFrespa(const QString& codlo, const QString& pkempr);

// Writes the list's pending change of DESPES (the current row) and commits
// it, joining a transaction already active; then, with PKEMPR, FRESPA takes
// the unit. Nothing is committed when the row is refused: the change stays
// pending and the message says why.
mensagens::Gravacao gravaLinha(db::Connection& year, db::ClientDataSet& lista);

// "Corrigir p/ 99": every row whose category fails takes subelement 99, the
// whole walk written in one transaction of its own. A refusal rolls it all
// back, the list shows the stored values again and the messages say so.
struct Correcao {
    int alterados = 0;
    mensagens::Gravacao gravacao;
};
extern const QString kNadaAlterado;
Correcao corrige99(db::Connection& year, db::ClientDataSet& lista, const Referencias& r);

// The problem list; throws db::DbError.
QStringList linhasErros(db::Connection& year);
// "RPAUDESP.TXT" in the year's data directory.
QString arquivoErros();
struct Impressao {
    bool ok = false;
    QStringList linhas; // as written, the failure line included
    mensagens::Lista mensagens;
};
// Rewrites `arquivo` with the problem list; on a failure the file ends
// with "FALHA-> " and the error. A file that cannot be written keeps the
// old one, and the message says so.
Impressao escreveErros(db::Connection& year, const QString& arquivo);

// Every annulment of an unpaid commitment takes the unit, functional and
// category of the commitment it annuls.
void copiaParaAnulacoes(db::Connection& year);

} // namespace restospagar
