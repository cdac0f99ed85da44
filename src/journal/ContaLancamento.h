#pragma once
// Which chart account a generated journal line takes.

#include <QString>
#include <functional>

namespace contalancamento {

// The account a result row names: its DESDOBRAR right-padded with "0" to
// 11 characters when the group breaks down, else the group's CONTA.
QString contaDaLinha(const QString& contaGrupo, const QString& desdobrarGrupo, const QString& desdobrarLinha);

// The chart code the line is booked on: the account itself, or the first
// code found by zeroing it from the right while its first two characters
// stay; empty when none exists. Codes shorter than 11 are filled with "0".
QString resolveConta(const QString& conta, const std::function<bool(const QString&)>& existe);

} // namespace contalancamento
