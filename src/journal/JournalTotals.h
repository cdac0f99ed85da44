#pragma once
// Credit, debit and balance (credits minus debits) of a selection of
// journal lines.

#include "platform/db/Connection.h"

#include <optional>

namespace totaisdiario {

struct Totais {
    double credit = 0;
    double debit = 0;
    double saldo = 0;
};

// Runs the totals command of comandoTotais(); none for an empty command.
std::optional<Totais> totais(db::Connection& ano, const QString& comando);

// "#,0.00;(#,0.00)", the totals panel's format.
QString textoTotal(double valor);

} // namespace totaisdiario
