#pragma once
// The printouts of the opening checks: the error file ("Imprimir ERROS")
// and the cross-reference of the extra fichas' accounts ("Conferência Extra").

#include "platform/db/ClientDataSet.h"
#include "platform/report/PageList.h"

namespace data { class Tdm; }

namespace relerros {

// The error memo's text on pages.
report::Report erros(const QString& texto);

// The two datasets of the cross-reference, opened on the year database.
struct Conferencia {
    db::ClientDataSet QFICHAS{QStringLiteral("QFICHAS")};
    db::ClientDataSet QFICHAS_REC_DES{QStringLiteral("QFICHAS_REC_DES")};
};
void abre(Conferencia& c, data::Tdm& dm);
// The fichas by kind, then the cross-reference by account, numbered as one printout.
report::PageList conferenciaExtra(Conferencia& c, data::Tdm& dm);

// Pages of `b` after those of `a`.
void junta(report::PageList& a, report::PageList b);

} // namespace relerros
