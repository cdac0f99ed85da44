#include "CaixaVinculo.h"

#include "catalogs/ui/LocalizaVinculo.h"
#include "data/Udados.h"
#include "journal/Vinculos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"

#include <QEvent>
#include <QGridLayout>

TCaixaVinculo::TCaixaVinculo(data::Tdm& dm, const QString& titulo, bool limpaVazio, QWidget* parent)
    : QGroupBox(titulo, parent), m_dm(dm), m_limpaVazio(limpaVazio)
{
    auto* g = new QGridLayout(this);
    edVingrupo = new QLineEdit(this);
    edVingrupo->setObjectName(QStringLiteral("edVingrupo"));
    edVinCodigo = new QLineEdit(this);
    edVinCodigo->setObjectName(QStringLiteral("edVinCodigo"));
    LGRUPO = new QLabel(this);
    LGRUPO->setObjectName(QStringLiteral("LGRUPO"));
    LCODIGO = new QLabel(this);
    LCODIGO->setObjectName(QStringLiteral("LCODIGO"));
    btnconsultaPre = ui::lookupButton(this, "btnconsultaPre", QStringLiteral("Consulta tabela de Vinculos"));
    for (QLineEdit* e : {edVingrupo, edVinCodigo}) {
        e->setMaxLength(3);
        e->setFixedWidth(50);
        ui::installKeyNavigation(e);
        e->installEventFilter(this);
    }
    for (QLabel* l : {LGRUPO, LCODIGO})
        l->setMinimumWidth(260);
    g->addWidget(new QLabel(QStringLiteral("Grupo"), this), 0, 0);
    g->addWidget(edVingrupo, 0, 1);
    g->addWidget(btnconsultaPre, 0, 2);
    g->addWidget(LGRUPO, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Codigo"), this), 1, 0);
    g->addWidget(edVinCodigo, 1, 1);
    g->addWidget(LCODIGO, 1, 3);
    g->setColumnStretch(3, 1);
    pesquisa = [this](QWidget* owner) -> std::optional<selecao::Vinculo> {
        TFrmPesquisaVinculo dlg(m_dm, owner);
        if (ui::Modal::exec(dlg) != QDialog::Accepted || !dlg.cdsLocVinculo.isActive() || dlg.cdsLocVinculo.isEmpty())
            return std::nullopt;
        auto f = [&](const char* n) { return dlg.cdsLocVinculo.fieldByName(QString::fromLatin1(n)).asString(); };
        return selecao::Vinculo{f("vingrupo"), f("vincodigo"), f("vinGRUPONOME"), f("vinCODIGONOME")};
    };
    connect(btnconsultaPre, &QToolButton::clicked, this, &TCaixaVinculo::btnconsultaPreClick);
}

selecao::Vinculo TCaixaVinculo::vinculo() const
{
    return {edVingrupo->text().trimmed(), edVinCodigo->text().trimmed(), LGRUPO->text(), LCODIGO->text()};
}

void TCaixaVinculo::btnconsultaPreClick()
{
    if (const auto v = pesquisa(window())) {
        edVingrupo->setText(v->grupo);
        edVinCodigo->setText(v->codigo);
        LGRUPO->setText(v->nomeGrupo);
        LCODIGO->setText(v->nomeCodigo);
    }
    edVingrupo->setFocus();
}

bool TCaixaVinculo::eventFilter(QObject* o, QEvent* e)
{
    // leaving for the search button runs the search once, not twice
    if (e->type() == QEvent::FocusOut && !btnconsultaPre->isDown()) {
        if (o == edVingrupo)
            saiGrupo();
        else if (o == edVinCodigo)
            saiCodigo();
    }
    return QGroupBox::eventFilter(o, e);
}

void TCaixaVinculo::saiGrupo()
{
    const QString grupo = edVingrupo->text();
    if (grupo.isEmpty()) {
        if (m_limpaVazio)
            LGRUPO->clear();
        return;
    }
    if (const auto nome = vinculos::nomeGrupo(m_dm.Conexao, grupo)) {
        LGRUPO->setText(*nome);
        return;
    }
    ui::Messages::info(selecao::semGrupo(grupo));
    LGRUPO->clear();
    LCODIGO->clear();
    btnconsultaPreClick();
}

void TCaixaVinculo::saiCodigo()
{
    const QString codigo = edVinCodigo->text();
    if (codigo.isEmpty()) {
        if (m_limpaVazio)
            LCODIGO->clear();
        return;
    }
    if (const auto nome = vinculos::nomeCodigo(m_dm.Conexao, edVingrupo->text(), codigo)) {
        LCODIGO->setText(*nome);
        return;
    }
    ui::Messages::info(selecao::semCodigo(edVingrupo->text(), codigo));
    LCODIGO->clear();
    btnconsultaPreClick();
}
