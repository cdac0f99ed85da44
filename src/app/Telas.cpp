#include "Telas.h"

#include "catalogs/UBalco.h"
#include "catalogs/HistoricosReport.h"
#include "catalogs/Ucadhistorico.h"
#include "catalogs/UimprimePlano.h"
#include "opening/UGRUPOS.h"
#include "opening/URelacionamento.h"
#include "journal/UManutencao.h"
#include "platform/report/Preview.h"
#include "reports/ParamImp.h"
#include "reports/UBALANCETE.h"
#include "yearend/Ufinal.h"
#include "principal.h"

void registraTelas(TFrmPrincipalDiario8& principal, data::Tdm& dm)
{
    principal.registraTela(Tela::PlanoContas, [&dm](QWidget* parent) {
        auto* tela = new TFrmBalco(dm, parent);
        tela->imprime = [&dm](QWidget* owner) { TFrmimprimeplano(dm, owner).exec(); };
        return tela;
    });
    principal.registraTela(Tela::HistoricoPadrao, [&dm](QWidget* parent) {
        auto* tela = new Tfrmcadhist(dm, parent);
        tela->imprime = [&dm](QWidget* owner) {
            db::ClientDataSet query(QStringLiteral("QUERY1"));
            report::Report r = relhistoricos::relatorio(dm, query);
            report::preview(r, QStringLiteral("Históricos"), owner);
        };
        return tela;
    });
    principal.registraTela(Tela::ConfigIniciais, [&dm](QWidget* parent) { return new TfrmRelacao(dm, parent); });
    principal.registraTela(Tela::TabelaEventos, [&dm](QWidget* parent) { return new TFRMTABELAEVENTOS(dm, parent); });
    principal.registraTela(Tela::Manutencao, [&dm](QWidget* parent) { return new Tfrmmanutencao(dm, parent); });
    principal.registraTela(Tela::ParamImp, [](QWidget* parent) { return new TfrmParamImp(parent); });
    principal.registraTela(Tela::Final, [&dm](QWidget* parent) { return new TFRMFINAL(dm, parent); });
    principal.registraTela(Tela::Balancete, [&dm](QWidget* parent) { return new TFrmbalancete(dm, parent); });
}
