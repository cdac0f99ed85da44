#pragma once
// The client block that heads the printouts: logo (when LOGO.MOSTRA is
// "S"), name, address, tax number and fiscal year.

#include "platform/report/Report.h"

namespace db { class Connection; }

namespace cabecalho {

struct Cliente {
    QString clnt1, endere, cgc, mexer, rodape;
    QImage logo;
    bool mostraLogo = false;
};

// Reads CADCLI and LOGO of the year database.
Cliente le(db::Connection& conexao);
// Adds the block to a band at the positions the catalog printouts use.
void adiciona(report::Band& band, const Cliente& c);

} // namespace cabecalho
