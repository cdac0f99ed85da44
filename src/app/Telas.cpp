/*
 * Gives the main window one factory per Tela. Each factory builds its screen with the shared data
 * module and the given parent. Some factories also attach callbacks for printing, for creating the
 * maintenance screen or a wait window, and for opening the unpaid-commitments screen. Every lambda
 * captures dm, and some capture principal, by reference, so both must outlive any call of a
 * factory or callback. Screens not registered here are ignored by the main window when chosen.
 */
#include "Telas.h"

#include "catalogs/ui/UBalco.h"
#include "catalogs/HistoricosReport.h"
#include "catalogs/ui/Ucadhistorico.h"
#include "catalogs/ui/UimprimePlano.h"
#include "common/ui/UInconsistencia.h"
#include "opening/ui/UDiarioInicio.h"
#include "opening/ui/UInicialManutencao.h"
#include "journal/ui/ULancRotina.h"
#include "opening/ui/UGRUPOS.h"
#include "opening/ui/URelacionamento.h"
#include "journal/ui/UManutencao.h"
#include "journal/ui/UIncorporacao.h"
#include "journal/ui/Uautomatico.h"
#include "journal/LancAutomaticoReport.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Modal.h"
#include "reports/ui/ParamImp.h"
#include "reports/ui/UimprimeRazao.h"
#include "reports/ui/Urelatorios.h"
#include "reports/ui/UBALANCETE.h"
#include "yearend/ui/Ufinal.h"
#include "yearend/ui/URestosManutencao.h"
#include "Aguarde.h"
#include "yearend/ui/Uchecagem.h"
#include "common/ui/UExecucoes.h"
#include "yearend/ui/UConferenciaLivros.h"
#include "reports/ui/UrazaoSistema.h"
#include "principal.h"

void registraTelas(TFrmPrincipalDiario8& principal, data::Tdm& dm)
{
    principal.registraTela(Tela::PlanoContas, [&dm](QWidget* parent) {
        auto* tela = new TFrmBalco(dm, parent);
        // Printing the chart of accounts opens its print dialog modally over the screen that asked
        // for it.
        tela->imprime = [&dm](QWidget* owner) {
            TFrmimprimeplano dlg(dm, owner);
            ui::Modal::exec(dlg);
        };
        return tela;
    });
    principal.registraTela(Tela::HistoricoPadrao, [&dm](QWidget* parent) {
        auto* tela = new Tfrmcadhist(dm, parent);
        tela->imprime = [&dm](QWidget* owner) {
            // A fresh dataset named QUERY1 is made for each print, and the historicos report is
            // built from it and previewed.
            db::ClientDataSet query(QStringLiteral("QUERY1"));
            report::Report r = relhistoricos::relatorio(dm, query);
            report::preview(r, QStringLiteral("Históricos"), owner);
        };
        return tela;
    });
    principal.registraTela(Tela::InicialAutomatico, [&dm](QWidget* parent) { return new TFrmInicialDiario(dm, parent); });
    principal.registraTela(Tela::InicialManual, [&dm](QWidget* parent) { return new Tfrminicialmanual(dm, parent); });
    principal.registraTela(Tela::ConfigIniciais, [&dm](QWidget* parent) { return new TfrmRelacao(dm, parent); });
    principal.registraTela(Tela::TabelaEventos, [&dm](QWidget* parent) { return new TFRMTABELAEVENTOS(dm, parent); });
    principal.registraTela(Tela::LancRotina, [&dm](QWidget* parent) { return new TFrmlancRotina(dm, parent); });
    principal.registraTela(Tela::Manutencao, [&dm](QWidget* parent) { return new Tfrmmanutencao(dm, parent); });
    principal.registraTela(Tela::LancAutomatico, [&dm](QWidget* parent) {
        auto* tela = new TFRMAUTOMATICO(dm, parent);
        tela->imprime = [&dm](QWidget* owner) {
            db::ClientDataSet query(QStringLiteral("QUERY1"));
            report::Report r = relautomatico::relatorio(dm, query);
            report::preview(r, QStringLiteral("Lançamentos automáticos"), owner);
        };
        return tela;
    });
    principal.registraTela(Tela::Incorpora, [&dm, &principal](QWidget* parent) {
        auto* tela = new TFrmIncorporacao(dm, parent);
        // The maintenance screen is created without being shown, with the main window as parent.
        tela->criaManutencao = [&dm, &principal] { Tfrmmanutencao::criaSemMostrar(dm, &principal); };
        return tela;
    });
    principal.registraTela(Tela::ParamImp, [](QWidget* parent) { return new TfrmParamImp(parent); });
    // Three entries share the same report screen. Which report it is comes from TipoRelatorio,
    // which the main window sets before calling the factory.
    for (Tela t : {Tela::Diario, Tela::RascunhoPeriodo, Tela::RascunhoRegistro})
        principal.registraTela(t, [&dm](QWidget* parent) { return new Tfrmrelatorio(dm, parent); });
    principal.registraTela(Tela::Razao, [&dm](QWidget* parent) { return new TFrmRazao(dm, parent); });
    principal.registraTela(Tela::Final, [&dm](QWidget* parent) { return new TFRMFINAL(dm, parent); });
    principal.registraTela(Tela::Inconsistencias, [&dm](QWidget* parent) {
        auto* tela = new TFrmInconsistencia(dm, parent);
        // Each call returns a new wait window owned by the caller, which decides how long it
        // lives.
        tela->criaAguarde = [] { return std::unique_ptr<QWidget>(std::make_unique<TFrmAguarde>()); };
        // The unpaid-commitments screen runs here as a separate modal instance, destroyed when the
        // call ends.
        tela->abreRestos = [&dm](QWidget* owner) {
            TfrmrestosManu restos(dm, owner);
            ui::Modal::exec(restos);
        };
        return tela;
    });
    principal.registraTela(Tela::Balancete, [&dm](QWidget* parent) { return new TFrmbalancete(dm, parent); });
    // the older journal: its checks and its ledger by system
    principal.registraTela(Tela::Checagem, [&dm](QWidget* parent) { return new TfrmChecagem(dm, parent); });
    principal.registraTela(Tela::RazaoSistema, [&dm](QWidget* parent) { return new TFrmrazaoSistema(dm, parent); });
    principal.registraTela(Tela::ConferenciaLivros, [&dm](QWidget* parent) { return new TfrmConferenciaLivros(dm, parent); });
    // This screen receives only the data module's connection.
    principal.registraTela(Tela::Execucoes, [&dm](QWidget* parent) { return new TfrmExecucoes(dm.Conexao, parent); });
}
