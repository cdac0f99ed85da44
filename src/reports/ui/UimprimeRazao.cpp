/*
 * Collects the ledger selection (an account code checked against the chart cdsConpla, a period and
 * a vínculo) and prints it. The constructor restores the period and vínculo last saved under
 * "Razao" and sets two replaceable callbacks: pesquisaConta opens the account search and mostra
 * opens the preview with drill-down. Leaving the code field runs saiConta, which falls back to the
 * search for unknown or title codes. btnokClick reads the fields through escolhas, saves them,
 * then opens Query1 and lays out the report inside one read transaction before showing it, closing
 * Query1 and accepting the dialog.
 */
#include "UimprimeRazao.h"

#include "catalogs/ui/CaixaVinculo.h"
#include "catalogs/ui/Ulocalizabalco.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"
#include "reports/ui/CaixasSelecao.h"
#include "reports/ui/Detalhamento.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>

TFrmRazao::TFrmRazao(data::Tdm& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmRazao"));
    setWindowTitle(QStringLiteral("Impressão da Razão Patrimonial"));
    auto* v = new QVBoxLayout(this);
    auto* conta = new QGroupBox(QStringLiteral("COD. PLANO"), this);
    auto* h = new QHBoxLayout(conta);
    dbbalco = new QLineEdit(conta);
    dbbalco->setObjectName(QStringLiteral("dbbalco"));
    dbbalco->setMaxLength(11);
    dbbalco->setFixedWidth(120);
    ui::installDigitsOnly(dbbalco);
    ui::installKeyNavigation(dbbalco);
    // The dialog filters dbbalco's events so that losing focus can validate the typed code in
    // saiConta.
    dbbalco->installEventFilter(this);
    btnconsulta = ui::lookupButton(conta, "btnconsulta", QStringLiteral("Consulta tabela de Codigos Patrimoniais"));
    Titco = new QLabel(conta);
    Titco->setObjectName(QStringLiteral("Titco"));
    Titco->setMinimumWidth(300);
    h->addWidget(dbbalco);
    h->addWidget(btnconsulta);
    h->addWidget(Titco, 1);
    v->addWidget(conta);
    v->addWidget(caixas::periodo(this, "periodo", QStringLiteral("ESCOLHA O PERIODO"), de, ate));
    vinculo = new TCaixaVinculo(dm, QStringLiteral("Vinc Receita/Despesa"), {.larguraNome = 260, .limpaVazio = true}, this);
    v->addWidget(vinculo);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));
    v->setSizeConstraint(QLayout::SetFixedSize);
    caixas::restaura(QStringLiteral("Razao"), de, ate, vinculo);

    // Gives no value when the search dialog is cancelled or its Query1 is closed or empty;
    // otherwise gives the BALCO of the row the search is standing on.
    pesquisaConta = [this](QWidget* owner) -> std::optional<QString> {
        Tfrmlocalizabalco dlg(m_dm, owner);
        if (ui::Modal::exec(dlg) != QDialog::Accepted || !dlg.Query1.isActive() || dlg.Query1.isEmpty())
            return std::nullopt;
        return dlg.Query1.fieldByName(QStringLiteral("BALCO")).asString();
    };
    mostra = [this](report::Report& r, const QString& titulo) {
        // The preview window is handed to detalhamento::ligaRazao with the data module, so the
        // drill-down hooks reach the same database.
        report::preview(r, titulo, this, [this](report::PreviewWindow& w) { detalhamento::ligaRazao(w, m_dm); });
    };
    connect(btnconsulta, &QToolButton::clicked, this, &TFrmRazao::btnconsultaClick);
    connect(btnok, &QPushButton::clicked, this, &TFrmRazao::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmRazao::eventFilter(QObject* o, QEvent* e)
{
    // The check is skipped while the lookup button is held down, so clicking the button leaves the
    // search to btnconsultaClick instead of running the check as focus moves.
    if (o == dbbalco && e->type() == QEvent::FocusOut && !btnconsulta->isDown())
        saiConta();
    return QDialog::eventFilter(o, e);
}

void TFrmRazao::saiConta()
{
    const QString balco = dbbalco->text().trimmed();
    // An empty code is accepted without lookup and stays empty in the selection.
    if (balco.isEmpty())
        return;
    db::ClientDataSet& plano = m_dm.cdsConpla;
    if (!plano.isActive())
        plano.open();
    // A code the chart lacks opens the search rather than leaving the bad code in place.
    if (!plano.locate(QStringLiteral("balco"), balco)) {
        btnconsultaClick();
        return;
    }
    // A title account is refused with kContaTitulo and the search is opened, like an unknown code.
    if (razaoreport::ehTitulo(balco)) {
        ui::Messages::info(razaoreport::kContaTitulo);
        btnconsultaClick();
        return;
    }
    Titco->setText(plano.fieldByName(QStringLiteral("titco")).asString());
}

void TFrmRazao::btnconsultaClick()
{
    db::ClientDataSet& plano = m_dm.cdsConpla;
    if (const auto escolhida = pesquisaConta(this)) {
        if (!plano.isActive())
            plano.open();
        // The locate result is not checked: if it fails, the chart stays on its previous record,
        // and that record is what the next step copies into the fields.
        plano.locate(QStringLiteral("balco"), *escolhida);
    }
    // confirmed or not, the account the chart stands on (the last one located)
    if (plano.isActive() && !plano.isEmpty()) {
        dbbalco->setText(plano.fieldByName(QStringLiteral("balco")).asString());
        Titco->setText(plano.fieldByName(QStringLiteral("titco")).asString());
    }
    dbbalco->setFocus();
}

razaoreport::Selecao TFrmRazao::escolhas() const
{
    razaoreport::Selecao s;
    s.conta = dbbalco->text().trimmed();
    std::tie(s.de, s.ate) = selecao::periodo(de->value(), ate->value());
    s.vinculo = vinculo->vinculo();
    return s;
}

void TFrmRazao::btnokClick()
{
    // leEscolhas runs escolhas and gives an empty optional when the typed selection cannot be
    // read; nothing is saved or opened then.
    const auto escolhido = caixas::leEscolhas([this] { return escolhas(); });
    if (!escolhido)
        return;
    const razaoreport::Selecao& s = *escolhido;
    // The choices are saved before the query runs, so they are restored next time even if the
    // query or layout throws.
    caixas::guarda(QStringLiteral("Razao"), s.de, s.ate, s.vinculo);
    std::optional<db::Transaction> leitura(std::in_place, m_dm.Conexao, db::Modo::Leitura); // rows and header agree
    razaoreport::abre(Query1, m_dm.Conexao, s);
    report::Report r = razaoreport::relatorio(cabecalho::le(m_dm.Conexao), Query1, s.vinculo);
    // The read transaction ends before the preview, so it does not stay open while the printout is
    // on screen.
    leitura.reset();
    mostra(r, r.name);
    // Query1 is closed only after mostra returns, once the preview is done with its rows.
    Query1.close();
    // the choice is done with once its printout has been seen
    accept();
}
