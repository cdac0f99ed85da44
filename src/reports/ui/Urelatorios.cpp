/*
 * Collects the journal selection, whose shape depends on the global TipoRelatorio as read by
 * modo(): a record-number range for RascunhoRegistro, a period otherwise, and an optional vínculo
 * in both cases. The constructor and showEvent both set which box is visible, so a TipoRelatorio
 * changed after construction still takes effect when the dialog is shown. btnokClick reads the
 * choices and saves the period and vínculo under "Diario" except in record mode. It then builds
 * the report inside a read transaction, shows it and accepts.
 */
#include "Urelatorios.h"

#include "catalogs/ui/CaixaVinculo.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "reports/ui/CaixasSelecao.h"

#include <QVBoxLayout>
#include <optional>

// Set by the print menu before the dialog is shown; modo() reads it on every call, so the fields
// follow its current value.
QString TipoRelatorio;

namespace {
const QString kTela = QStringLiteral("Diario");
} // namespace

Tfrmrelatorio::Tfrmrelatorio(data::Tdm& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmrelatorio"));
    setWindowTitle(QStringLiteral("Impressão do Diário"));
    auto* v = new QVBoxLayout(this);
    periodo = caixas::periodo(this, "periodo", QStringLiteral("PERÍODO"), de, ate);
    Reg = caixas::faixa(this, "Reg", QStringLiteral("REGISTROS"), regde, regate);
    vinculo = new TCaixaVinculo(dm, QStringLiteral("OPCIONAL - Vinc Receita/Despesa"), {.larguraNome = 260}, this);
    v->addWidget(periodo);
    v->addWidget(Reg);
    v->addWidget(vinculo);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));
    v->setSizeConstraint(QLayout::SetFixedSize);
    mostra = [this](report::Report& r, const QString& titulo) { report::preview(r, titulo, this); };
    connect(btnok, &QPushButton::clicked, this, &Tfrmrelatorio::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    const bool porRegistro = modo() == diarioreport::Modo::RascunhoRegistro;
    periodo->setVisible(!porRegistro);
    Reg->setVisible(porRegistro);
    caixas::restaura(kTela, de, ate, vinculo);
}

void Tfrmrelatorio::showEvent(QShowEvent* e)
{
    // This repeats the constructor's choice because TipoRelatorio may have changed since the
    // dialog was built.
    const bool porRegistro = modo() == diarioreport::Modo::RascunhoRegistro;
    periodo->setVisible(!porRegistro);
    Reg->setVisible(porRegistro);
    QDialog::showEvent(e);
}

diarioreport::Selecao Tfrmrelatorio::escolhas() const
{
    diarioreport::Selecao s;
    if (modo() == diarioreport::Modo::RascunhoRegistro) {
        // In record mode only the two record numbers are read and the period is left unset; in the
        // other modes the record numbers are left unset.
        s.regDe = selecao::registro(regde->text());
        s.regAte = selecao::registro(regate->text());
    } else {
        std::tie(s.de, s.ate) = selecao::periodo(de->value(), ate->value());
    }
    s.vinculo = vinculo->vinculo();
    return s;
}

void Tfrmrelatorio::btnokClick()
{
    const auto escolhido = caixas::leEscolhas([this] { return escolhas(); });
    if (!escolhido)
        return;
    const diarioreport::Selecao& s = *escolhido;
    const diarioreport::Modo m = modo();
    // A record-number selection is never saved, since caixas::guarda keeps only a period and a
    // vínculo.
    if (m != diarioreport::Modo::RascunhoRegistro)
        caixas::guarda(kTela, s.de, s.ate, s.vinculo);
    std::optional<db::Transaction> leitura(std::in_place, m_dm.Conexao, db::Modo::Leitura); // rows and header agree
    // The mode is passed to both abre and relatorio, so the query and the layout follow the same
    // report type.
    diarioreport::abre(Query1, m_dm.Conexao, m, s);
    report::Report r = diarioreport::relatorio(m, cabecalho::le(m_dm.Conexao), Query1, s.vinculo);
    // The read transaction ends before the preview opens.
    leitura.reset();
    mostra(r, r.name);
    Query1.close();
    // the choice is done with once its printout has been seen
    accept();
}
