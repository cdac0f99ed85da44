/*
 * Connects preview windows so that a double-click follows a figure down a level: from a
 * trial-balance account line to the Razão of the accounts under it, and from a Razão line to the
 * maintenance screen. The page link under the click carries the data each step needs.
 */
#include "Detalhamento.h"

#include "data/Udados.h"
#include "journal/ui/UManutencao.h"
#include "platform/report/ui/Preview.h"
#include "reports/BalanceteReport.h"

#include <optional>

namespace detalhamento {

void ligaRazao(report::PreviewWindow& w, data::Tdm& dm)
{
    // The connection lives as long as `w`, but `dm` is captured by reference and must outlive the
    // window. A click outside a linked line gives a text that `Chave::de` rejects.
    QObject::connect(&w, &report::PreviewWindow::pageDoubleClicked, &w, [&w, &dm](int pagina, QPointF mm) {
        if (const auto k = razaoreport::Chave::de(w.pages().linkAt(pagina, mm.y())))
            Tfrmmanutencao::abreNaLinha(dm, k->balco, k->data, k->sequencia, &w);
    });
}

void ligaBalancete(report::PreviewWindow& w, data::Tdm& dm, const QDate& de, const QDate& ate)
{
    QObject::connect(&w, &report::PreviewWindow::pageDoubleClicked, &w, [&w, &dm, de, ate](int pagina, QPointF mm) {
        const QString conta = w.pages().linkAt(pagina, mm.y());
        if (conta.isEmpty())
            return;
        razaoreport::Selecao s;
        // The account is widened to the prefix `balancete::prefixo` gives, so the Razão covers
        // every account under that line. The click reuses the trial balance's period.
        s.prefixo = balancete::prefixo(conta);
        s.de = de;
        s.ate = ate;
        abreRazao(dm, s, &w);
    });
}

void abreRazao(data::Tdm& dm, const razaoreport::Selecao& s, QWidget* parent)
{
    db::ClientDataSet linhas(QStringLiteral("QUERY1"));
    // The read transaction covers both the rows and the client header. Resetting it before the
    // preview opens ends it while the preview stays up.
    std::optional<db::Transaction> leitura(std::in_place, dm.Conexao, db::Modo::Leitura); // rows and header agree
    razaoreport::abre(linhas, dm.Conexao, s);
    report::Report r = razaoreport::relatorio(cabecalho::le(dm.Conexao), linhas, s.vinculo);
    leitura.reset();
    report::preview(r, r.name, parent, [&dm](report::PreviewWindow& w) { ligaRazao(w, dm); });
}

} // namespace detalhamento
