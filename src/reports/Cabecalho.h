#pragma once
// The client block that heads the printouts: logo (when LOGO.MOSTRA is
// "S"), name, address, tax number and fiscal year.

#include "platform/report/Report.h"

namespace data { class Tdm; }

namespace cabecalho {

struct Cliente {
    QString clnt1, endere, cgc, mexer, rodape;
    QImage logo;
    bool mostraLogo = false;
};

// Reads CADCLI through qrCliente and LOGO through qrLogo.
Cliente le(data::Tdm& dm);
// Adds the block to a band at the positions the catalog printouts use.
void adiciona(report::Band& band, const Cliente& c);

} // namespace cabecalho
