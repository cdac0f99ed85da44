#include "Telas.h"

#include "catalogs/UBalco.h"
#include "catalogs/Ucadhistorico.h"
#include "principal.h"

void registraTelas(TFrmPrincipalDiario8& principal, data::Tdm& dm)
{
    principal.registraTela(Tela::PlanoContas, [&dm](QWidget* parent) { return new TFrmBalco(dm, parent); });
    principal.registraTela(Tela::HistoricoPadrao, [&dm](QWidget* parent) { return new Tfrmcadhist(dm, parent); });
}
