#pragma once
// Tells the main window how each existing screen is made.

class TFrmPrincipalDiario8;
namespace data { class Tdm; }

void registraTelas(TFrmPrincipalDiario8& principal, data::Tdm& dm);
