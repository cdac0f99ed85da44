#pragma once
// Check of the rule book before a generation: every group of the routine
// events is run for the period exactly as the generation splices it (in one
// read-only snapshot), and each event's debits are compared with its credits
// and each row's account is resolved in the chart.

#include "journal/EventStatement.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace db { class Connection; }

namespace confere {

struct Evento {
    QString evento, nome;
    qint64 debito = 0, credito = 0; // cents
    int linhas = 0;
    QStringList naoResolvidas;      // accounts as the rows name them
    QStringList erros;              // "GR n: database text"
    qint64 diferenca() const { return debito - credito; }
    bool ok() const { return diferenca() == 0 && naoResolvidas.isEmpty() && erros.isEmpty(); }
};

struct Resultado {
    std::vector<Evento> eventos;
    bool interrompido = false;
    // 0 every event balances and resolves, 1 otherwise
    int codigoSaida() const;
    // The listing printed for the accountant.
    QStringList linhas() const;
};

// Told of each group before it runs; returns false to stop.
using Progresso = std::function<bool(int feitos, int total, const QString& evento)>;

// Routine events ("D"), all or only `evento`. Throws db::DbError when the
// databases cannot be read.
Resultado confere(db::Connection& eventos, db::Connection& ano, const evento::Escopo& escopo, const QString& evento = {},
                  const Progresso& progresso = {});

} // namespace confere
