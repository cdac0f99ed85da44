/*
 * Builds the vínculo group box: two three-character edits for group and code, either plain or
 * bound to two fields of a dataset, plus a look-up button and a name label for each edit. Leaving
 * an edit looks its name up through the vinculos queries; an unknown value shows a message and
 * then opens the search, whose chosen row fills both edits and both labels. The options set the
 * layout, what is cleared on empty or unknown input, and whether the checks wait for the window to
 * be visible.
 */
#include "CaixaVinculo.h"

#include "catalogs/ui/LocalizaVinculo.h"
#include "data/Udados.h"
#include "journal/Vinculos.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"

#include <QFocusEvent>
#include <QGridLayout>

TCaixaVinculo::TCaixaVinculo(data::Tdm& dm, const QString& titulo, const Opcoes& opcoes, QWidget* parent)
    : QGroupBox(titulo, parent), m_dm(dm), m_op(opcoes)
{
    auto* g = new QGridLayout(this);
    // Bound mode needs DBEdit, because bind and escreve later cast the edits back to it.
    auto cria = [&](const QString& nome) -> QLineEdit* {
        QLineEdit* e = m_op.dados ? new ui::DBEdit(this) : new QLineEdit(this);
        e->setObjectName(nome);
        return e;
    };
    edVingrupo = cria(m_op.nomeGrupo);
    edVinCodigo = cria(m_op.nomeCodigo);
    LGRUPO = new QLabel(this);
    LGRUPO->setObjectName(QStringLiteral("LGRUPO"));
    LCODIGO = new QLabel(this);
    LCODIGO->setObjectName(QStringLiteral("LCODIGO"));
    btnconsultaPre = ui::lookupButton(this, "btnconsultaPre", m_op.dica);
    for (QLineEdit* e : {edVingrupo, edVinCodigo}) {
        e->setMaxLength(3);
        if (m_op.larguraEdit > 0)
            e->setFixedWidth(m_op.larguraEdit);
        if (!m_op.dados) // a bound edit walks with the keys already
            ui::installKeyNavigation(e);
        e->installEventFilter(this);
    }
    if (m_op.dados) {
        static_cast<ui::DBEdit*>(edVingrupo)->bind(m_op.dados, m_op.campoGrupo);
        static_cast<ui::DBEdit*>(edVinCodigo)->bind(m_op.dados, m_op.campoCodigo);
    }
    if (m_op.larguraNome > 0) {
        for (QLabel* l : {LGRUPO, LCODIGO})
            l->setMinimumWidth(m_op.larguraNome);
    }
    // columns: [caption] edit, then the button and the name in the order asked
    const int c0 = m_op.legendaGrupo.isEmpty() && m_op.legendaCodigo.isEmpty() ? 0 : 1;
    if (c0 == 1) {
        g->addWidget(new QLabel(m_op.legendaGrupo, this), 0, 0);
        g->addWidget(new QLabel(m_op.legendaCodigo, this), 1, 0);
    }
    // Without captions the columns are edit, button, name, or edit, name, button when
    // botaoAposNome is set; captions shift them all by one. The code row has no button, and its
    // name shares the group name's column, which takes the spare width.
    const int colNome = m_op.botaoAposNome ? c0 + 1 : c0 + 2;
    g->addWidget(edVingrupo, 0, c0);
    g->addWidget(btnconsultaPre, 0, m_op.botaoAposNome ? c0 + 2 : c0 + 1);
    g->addWidget(LGRUPO, 0, colNome);
    g->addWidget(edVinCodigo, 1, c0);
    g->addWidget(LCODIGO, 1, colNome);
    g->setColumnStretch(colNome, 1);
    // Returns none when the dialog is cancelled or its result set is closed or empty; otherwise
    // the four fields of its current row.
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

// An empty group leaves both labels as they are; an unknown group or code blanks its own label.
void TCaixaVinculo::mostraNomes()
{
    const QString grupo = edVingrupo->text().trimmed();
    if (grupo.isEmpty())
        return;
    LGRUPO->setText(vinculos::nomeGrupo(m_dm.Conexao, grupo).value_or(QString()));
    LCODIGO->setText(vinculos::nomeCodigo(m_dm.Conexao, grupo, edVinCodigo->text().trimmed()).value_or(QString()));
}

QString TCaixaVinculo::texto(const QLineEdit* e) const
{
    // a bound edit shows the column's padding
    return m_op.dados ? e->text().trimmed() : e->text();
}

// A bound edit writes through its link to the dataset field and is then refreshed, so it shows
// what the field now holds.
void TCaixaVinculo::escreve(QLineEdit* e, const QString& texto)
{
    if (m_op.dados) {
        auto* d = static_cast<ui::DBEdit*>(e);
        d->link.write(texto);
        d->refresh();
    } else {
        e->setText(texto);
    }
}

// Cancelling the search changes no edit; focus still returns to the group edit when
// focaAposPesquisa is set.
void TCaixaVinculo::btnconsultaPreClick()
{
    if (const auto v = pesquisa(window())) {
        escreve(edVingrupo, v->grupo);
        LGRUPO->setText(v->nomeGrupo);
        // a code edit turned off takes no code
        if (edVinCodigo->isEnabled()) {
            escreve(edVinCodigo, v->codigo);
            LCODIGO->setText(v->nomeCodigo);
        } else {
            escreve(edVinCodigo, QString());
            LCODIGO->clear();
        }
    }
    if (m_op.focaAposPesquisa)
        edVingrupo->setFocus();
}

bool TCaixaVinculo::eventFilter(QObject* o, QEvent* e)
{
    // leaving the field, not the window losing focus to a message box or the
    // search; leaving for the search button runs the search once, not twice
    if (e->type() == QEvent::FocusOut && !btnconsultaPre->isDown() && (!m_op.soVisivel || window()->isVisible())) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            if (o == edVingrupo)
                saiGrupo();
            else if (o == edVinCodigo)
                saiCodigo();
        }
    }
    return QGroupBox::eventFilter(o, e);
}

void TCaixaVinculo::saiGrupo()
{
    // Bound edits are compared trimmed. A known group only sets its own name, so the code label
    // keeps its last value.
    const QString grupo = texto(edVingrupo);
    if (grupo.isEmpty()) {
        if (m_op.limpaVazio)
            LGRUPO->clear();
        return;
    }
    if (const auto nome = vinculos::nomeGrupo(m_dm.Conexao, grupo)) {
        LGRUPO->setText(*nome);
        return;
    }
    // The message is textoSemGrupo when set, else selecao::semGrupo for the typed group; the
    // search then opens, and if it is cancelled the unknown group stays in the edit.
    ui::Messages::info(m_op.textoSemGrupo.isEmpty() ? selecao::semGrupo(grupo) : m_op.textoSemGrupo);
    if (m_op.limpaNaFalha) {
        LGRUPO->clear();
        LCODIGO->clear();
    }
    btnconsultaPreClick();
}

void TCaixaVinculo::saiCodigo()
{
    const QString grupo = texto(edVingrupo);
    const QString codigo = texto(edVinCodigo);
    if (codigo.isEmpty()) {
        if (m_op.limpaVazio)
            LCODIGO->clear();
        return;
    }
    // The code is checked against the group as typed, so a code known only under another group is
    // reported as missing.
    if (const auto nome = vinculos::nomeCodigo(m_dm.Conexao, grupo, codigo)) {
        LCODIGO->setText(*nome);
        return;
    }
    ui::Messages::info(selecao::semCodigo(grupo, codigo));
    if (m_op.limpaNaFalha)
        LCODIGO->clear();
    btnconsultaPreClick();
}
