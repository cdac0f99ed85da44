/*
 * Collects a system, a period and an optional vínculo and prints the ledger by system. The combo
 * starts with no item, which escolhas turns into system 0. Digits pick an item, and the event
 * filter turns Enter into a move to the next field. The period and vínculo saved under
 * "RazaoSistema" are restored on construction and saved again on each Ok. btnokClick reads the
 * choices, opens Query1 and lays out the report in one read transaction, shows it through mostra
 * and closes Query1. The dialog itself stays open afterwards.
 */
#include "UrazaoSistema.h"

#include "catalogs/ui/CaixaVinculo.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "reports/ui/CaixasSelecao.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <optional>

TFrmrazaoSistema::TFrmrazaoSistema(data::Tdm& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmrazaoSistema"));
    setWindowTitle(QStringLiteral("Impressão por Sistema"));
    auto* v = new QVBoxLayout(this);
    auto* plano = new QGroupBox(QStringLiteral("ESCOLHA O PLANO"), this);
    auto* hp = new QVBoxLayout(plano);
    ComboPlano = new QComboBox(plano);
    ComboPlano->setObjectName(QStringLiteral("ComboPlano"));
    ComboPlano->addItems(razaosistema::sistemas());
    ComboPlano->setCurrentIndex(-1); // no system: every account
    ComboPlano->setFocus();
    // typing the digit picks the system; the arrows keep choosing, Enter moves on
    ui::installDigitsOnly(ComboPlano);
    ComboPlano->installEventFilter(this);
    hp->addWidget(ComboPlano);
    v->addWidget(plano);
    v->addWidget(caixas::periodo(this, "periodo", QStringLiteral("ESCOLHA O PERIODO"), de, ate));
    vinculo = new TCaixaVinculo(dm, QStringLiteral("OPCIONAL - Vinc Receita/Despesa"), {.larguraNome = 260, .limpaVazio = true}, this);
    v->addWidget(vinculo);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));
    v->setSizeConstraint(QLayout::SetFixedSize);
    caixas::restaura(QStringLiteral("RazaoSistema"), de, ate, vinculo);

    mostra = [this](report::Report& r, const QString& titulo) { report::preview(r, titulo, this); };
    connect(btnok, &QPushButton::clicked, this, &TFrmrazaoSistema::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmrazaoSistema::eventFilter(QObject* o, QEvent* e)
{
    if (o == ComboPlano && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter is consumed here, so the combo does not act on it; any other key goes on to the
        // combo as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

razaosistema::Selecao TFrmrazaoSistema::escolhas() const
{
    razaosistema::Selecao s;
    // the item's first character is the system's digit
    const QString texto = ComboPlano->currentText();
    // An item such as "2…" gives 2. An empty text gives 0, and so does a first character that is
    // not a digit, because QString::toInt returns 0 when it fails.
    s.sistema = texto.isEmpty() ? 0 : texto.left(1).toInt();
    std::tie(s.de, s.ate) = selecao::periodo(de->value(), ate->value());
    s.vinculo = vinculo->vinculo();
    return s;
}

void TFrmrazaoSistema::btnokClick()
{
    const auto escolhido = caixas::leEscolhas([this] { return escolhas(); });
    // An unreadable date stops here, before anything is saved or queried.
    if (!escolhido)
        return;
    const razaosistema::Selecao& s = *escolhido;
    caixas::guarda(QStringLiteral("RazaoSistema"), s.de, s.ate, s.vinculo);
    std::optional<db::Transaction> leitura(std::in_place, m_dm.Conexao, db::Modo::Leitura); // rows and header agree
    razaosistema::abre(Query1, m_dm.Conexao, s);
    report::Report r = razaosistema::relatorio(cabecalho::le(m_dm.Conexao), Query1, s);
    // Releasing the optional ends the read transaction before the preview is shown.
    leitura.reset();
    mostra(r, r.name);
    // Unlike the ledger and journal dialogs, there is no accept() here, so the dialog stays up
    // with its fields for another run.
    Query1.close();
}
