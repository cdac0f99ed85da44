#pragma once
// The list of standard histories.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

namespace data { class Tdm; }

namespace relhistoricos {
// `query` is opened on "select * from CONHIS".
report::Report relatorio(data::Tdm& dm, db::ClientDataSet& query);
} // namespace relhistoricos
