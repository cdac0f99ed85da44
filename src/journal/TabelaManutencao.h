#pragma once
// The maintenance grid's lines as a spreadsheet table: the grid's columns,
// typed (dates, amounts, numbers, codes as text).

#include "platform/report/Tabela.h"

namespace tabelamanutencao {

report::Tabela tabela(std::shared_ptr<const report::RowSource> linhas);

} // namespace tabelamanutencao
