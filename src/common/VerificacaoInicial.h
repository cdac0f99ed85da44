#pragma once
// The verification of the suite's budget data against the audit court's
// rules (LOA_VERIFICACAO_INICIAL): 27 checks over one snapshot of the year's
// database, one line per problem in ERROTCE.TXT, and the repair of negative
// opening entries when the caller agrees, as one job.

#include "common/Mensagens.h"
#include "common/Trabalho.h"
#include "common/Verificacoes.h"

#include <functional>
#include <memory>

namespace db { class Connection; }

namespace verificacaoinicial {

// "ERROTCE.TXT" in the year's data directory.
QString arquivoErros();

// What the checks learn as they read: the two chart classes, the flag of
// the unpaid commitments and whether negative opening entries exist.
struct Estado;
std::shared_ptr<Estado> novoEstado();

// The checks in the file's order for the fiscal year `mexer` (CADCLI.MEXER); they fill
// `estado` as they run.
QList<verificacoes::Verificacao> verificacoesOrcamento(const QString& mexer, const std::shared_ptr<Estado>& estado);

struct Pedido {
    QString arquivo;
    // Asked before the run when the journal has negative opening entries;
    // true repairs them. Not set: left as they are.
    std::function<bool()> corrigeAbertura;
    // The batch's answer when the repair writes inside a closed year (--refazer-encerramento).
    bool refazerEncerramento = false;
};

// The verification's lock key; the repair takes the opening's too.
inline const QString kChave = QStringLiteral("VERIFICACAO");

struct Resultado {
    // The run: its end (ComAchados when the file holds a line), the
    // messages (the repair's confirmation, the failure), the record.
    trabalho::Resultado trabalho;
    bool gravado = false;       // the file was written
    // Something was written to the file, or the checks failed; never when
    // the file could not be written.
    bool encontrou = false;
    QStringList linhas;         // the file's lines
    QString falha;              // what stopped the run, or the file's failure
    // The file could not be rewritten: the message (the old file stays).
    QString falhaArquivo;
    bool aberturaNegativa = false;
    bool aberturaCorrigida = false;
};

// A job of its own (kChave; with the opening's key and 1 January as its
// period when it repairs): runs the checks in one snapshot, repairs the
// opening entries if the user agreed, and rewrites the file; the repair
// commits only when the file was written.
Resultado verifica(db::Connection& year, const Pedido& pedido, const trabalho::Progresso& progresso = {});

} // namespace verificacaoinicial
