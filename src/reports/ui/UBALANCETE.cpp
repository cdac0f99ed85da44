/*
 * The consolidated trial-balance dialog takes a period, restores the last one saved, and validates
 * it through `balancete::confere`. It then saves the period, loads the trial balance and opens a
 * preview whose account lines lead to the Razão.
 */
#include "UBALANCETE.h"

#include "common/ui/MostraMensagens.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/text/Formats.h"
#include "platform/ui/Widgets.h"
#include "reports/BalanceteReport.h"
#include "reports/ui/Detalhamento.h"
#include "reports/CabecalhoReport.h"
#include "reports/ui/CaixasSelecao.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

TFrmbalancete::TFrmbalancete(data::Tdm& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Frmbalancete"));
    setWindowTitle(QStringLiteral("Balancete Consolidado (SIAFEM)"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto data = [this](const char* name) {
        auto* e = new ui::MaskEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEditMask(QStringLiteral("!99/99/9999;1;_"));
        // Wide enough for the mask's text plus a small margin.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
        return e;
    };
    DE = data("DE");
    ATE = data("ATE");
    g->addWidget(new QLabel(QStringLiteral("De"), this), 0, 0);
    g->addWidget(DE, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Até"), this), 0, 2);
    g->addWidget(ATE, 0, 3);
    g->setColumnStretch(4, 1);
    v->addLayout(g);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));
    connect(btnok, &QPushButton::clicked, this, &TFrmbalancete::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // Passing null skips the vínculo; this screen has none.
    caixas::restaura(QStringLiteral("Balancete"), DE, ATE, nullptr);
    // The click handler reads m_de and m_ate when the click happens, so it uses the period of the
    // last accepted OK.
    mostra = [this](report::Report& r) {
        report::preview(r, QStringLiteral("Balancete Consolidado Sintético"), this,
                        [this](report::PreviewWindow& w) { detalhamento::ligaBalancete(w, m_dm, m_de, m_ate); });
    };
}

void TFrmbalancete::btnokClick()
{
    const QString de = DE->value(), ate = ATE->value();
    const balancete::Conferencia c = balancete::confere(de, ate);
    if (!c.aceita()) {
        mensagens::mostra(c.mensagens);
        (c.foco == balancete::Campo::Ate ? ATE : DE)->setFocus();
        return;
    }
    QDate i, f;
    text::strToDate(de, i);
    text::strToDate(ate, f);
    // An empty Vinculo is saved, matching the consolidated report.
    caixas::guarda(QStringLiteral("Balancete"), i, f, {});
    m_de = i;
    m_ate = f;
    report::Report r;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor even if loading or layout throws.
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const balancete::Balancete b = balancete::carrega(m_dm.Conexao, i, f, balancete::periodo(de, ate));
        r = balancete::relatorio(b, cabecalho::le(m_dm.Conexao));
    }
    mostra(r);
}
