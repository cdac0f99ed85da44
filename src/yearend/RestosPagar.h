#pragma once
// Classification of the unpaid commitments of earlier years (restos a
// pagar): the list, its flags, the checks before a row is saved, the bulk
// completion of subelements with 99, the problem list RPAUDESP.TXT and the
// copy of the classification to the annulments. The writes are jobs on the
// key RESTOS: one at a time across workstations, each all or nothing.

#include "common/ClassificacaoDespesa.h"
#include "common/Mensagens.h"
#include "common/Trabalho.h"
#include "common/Verificacoes.h"

#include <QSet>
#include <QStringList>

namespace db { class Connection; class ClientDataSet; }

namespace restospagar {

inline const QString kChave = QStringLiteral("RESTOS");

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

// Writes the list's pending change of DESPES (the current row) and, with
// PKEMPR, FRESPA's unit, as one job. Nothing is committed when the row is
// refused: the change stays pending and the messages say why.
trabalho::Resultado gravaLinha(db::Connection& year, db::ClientDataSet& lista, const trabalho::Progresso& p = {});

// "Corrigir p/ 99": every row whose category fails takes subelement 99, the
// whole walk written as one job. A refusal undoes it all, the list shows the
// stored values again and the messages say so.
struct Correcao : trabalho::Resultado {
    int alterados = 0;
};
extern const QString kNadaAlterado;
Correcao corrige99(db::Connection& year, db::ClientDataSet& lista, const Referencias& r, const trabalho::Progresso& p = {});

// The problem list as a table of checks, in the file's order: commitments
// without unit, functional or category, with a unit the year lacks, then per
// commitment a category the chart refuses and a short functional.
QList<verificacoes::Verificacao> verificacoesErros();
// "RPAUDESP.TXT" in the year's data directory.
QString arquivoErros();
struct Impressao {
    bool ok = false;
    QStringList linhas; // as written
    mensagens::Lista mensagens;
};
// Runs the checks in one snapshot, then rewrites `arquivo` with their lines.
// A failing check or a failed write is a failure, told in one message; the
// file is then left as it was.
Impressao escreveErros(db::Connection& year, const QString& arquivo);

// Every annulment of an unpaid commitment takes the unit, functional and
// category of the commitment it annuls; one job.
trabalho::Resultado copiaParaAnulacoes(db::Connection& year, const trabalho::Progresso& p = {});

} // namespace restospagar
