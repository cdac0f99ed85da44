#pragma once
// "LANÇAMENTOS AUTOMÁTICOS": the listed lines of the automatic patrimonial
// entries, by block and entry number.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

namespace data { class Tdm; }

namespace relautomatico {
// `query` is opened on the listed lines of kind 30.
report::Report relatorio(data::Tdm& dm, db::ClientDataSet& query);
} // namespace relautomatico
