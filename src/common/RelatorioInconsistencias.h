#pragma once
// The printouts of the inconsistency texts: the verification's
// (ERROTCE.TXT) and the unpaid commitments' problem list (RPAUDESP.TXT).

#include "platform/report/Report.h"

namespace relinconsistencias {

// The client's name as the headers show it (CADCLI.CLNT1).
struct Cabecalho {
    QString cliente;
};

// "INCONSISTENCIAS - AUDESP": the whole text in one stretching memo.
report::Report verificacao(const Cabecalho& c, const QString& texto);
// The same for the unpaid commitments: "RESTOS A PAGAR", the file's lines
// in Courier without word wrap.
report::Report restos(const Cabecalho& c, const QString& texto);

} // namespace relinconsistencias
