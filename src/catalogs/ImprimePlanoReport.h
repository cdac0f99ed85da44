#pragma once
// Chart of accounts printout: one class or all, with or without values, as
// a page report or as dot-matrix pages.

#include "platform/db/ClientDataSet.h"
#include "platform/dotmatrix/DotMatrix.h"
#include "platform/report/Report.h"

namespace data { class Tdm; }

namespace imprimeplano {
// "_" (any class) when nothing or "TODOS" is chosen, else the class digit.
QString prefixo(const QString& item);
QString comando(const QString& prefixo);
QString nomeClasse(const QString& classe, bool matricial);
// Opens `q` on the chosen class, in account order.
void abre(db::ClientDataSet& q, data::Tdm& dm, const QString& prefixo);
// The chart's accounts as a table; with values, the accounts the printout leaves out are left out too.
report::Tabela tabela(const QString& nome, std::shared_ptr<const report::RowSource> linhas, bool comValor);
report::Report relatorio(data::Tdm& dm, db::ClientDataSet& q, bool comValor);
void matricial(dotmatrix::Document& doc, data::Tdm& dm, db::ClientDataSet& q, bool comValor);
} // namespace imprimeplano
