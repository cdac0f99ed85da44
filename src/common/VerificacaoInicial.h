#pragma once
// The verification of the suite's budget data against the audit court's
// rules (LOA_VERIFICACAO_INICIAL): 27 checks over one read-only snapshot of
// the year's database, one line per problem in ERROTCE.TXT, and the repair
// of negative opening entries when the caller agrees.

#include "common/Mensagens.h"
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
    // Asked when the journal has negative opening entries; true repairs
    // them. Not set: left as they are.
    std::function<bool()> corrigeAbertura;
};

struct Resultado {
    // Something was written to the file: findings, or the failure of the run.
    bool encontrou = false;
    QStringList linhas;         // the file's lines
    QString falha;              // what stopped the run, or the file's failure
    // The file could not be rewritten: the message (the old file stays).
    QString falhaArquivo;
    bool aberturaNegativa = false;
    bool aberturaCorrigida = false;
    mensagens::Lista mensagens; // the repair's confirmation, the failure
};

// Runs the checks, repairs the opening entries if asked (in a transaction
// of its own, after the checks) and rewrites the file.
Resultado verifica(db::Connection& year, const Pedido& pedido);

} // namespace verificacaoinicial
