/*
 * Journal line maintenance: Tfrmmanu edits the current record of dm.cdscondia, and EditCampo is a
 * masked edit bound to one of its fields. Edits are written when focus leaves them: the dialog's
 * event filter sends each focus-out to a handler for that field, which validates it, fills derived
 * values (the month's last day, the other amount zeroed, a standard history's text) or opens a
 * lookup. Ok writes every pending edit, checks the line with lancmanual::verifica and the vínculo
 * registry, numbers a new line in insertion mode and saves through lancmanual::grava. Any
 * rejection discards the record's changes through lancmanual::descarta.
 */
#include "UInsereManut.h"

#include "catalogs/Entidades.h"
#include "journal/ManualEntry.h"
#include "journal/Vinculos.h"
#include "catalogs/ui/Ulocalizabalco.h"
#include "catalogs/ui/Upesq.h"
#include "data/Udados.h"
#include "platform/text/Formats.h"
#include "common/ui/MostraMensagens.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

// The link's callback is refresh, so the link can bring the edit up to date with its field.
EditCampo::EditCampo(QWidget* parent) : ui::MaskEdit(parent), link([this] { refresh(); }) {}

void EditCampo::bind(db::ClientDataSet* ds, const QString& field)
{
    link.bind(ds, field);
    refresh();
}

// Rewrites the edit only when the field's text differs from what was last shown, so a refresh
// while the user types keeps the typed text unless the field itself changed.
void EditCampo::refresh()
{
    const QString atual = link.editText();
    if (atual == m_mostrado)
        return;
    m_mostrado = atual;
    setValue(atual);
}

// Writes the trimmed edit text to the field and returns false only when the database refuses it,
// after showing the error and taking focus back. An unbound or disabled edit, or text equal to the
// field's, writes nothing and returns true.
bool EditCampo::grava()
{
    if (!link.field() || !isEnabled())
        return true;
    QString t = value();
    // A date mask left blank trims to '/  /' because the mask keeps its slashes; it is written as
    // an empty value.
    if (t.trimmed() == QLatin1String("/  /"))
        t.clear();
    if (t.trimmed() == link.editText().trimmed())
        return true;
    try {
        link.write(t.trimmed());
        // Remembering the field's text as now shown keeps the next refresh from rewriting the
        // edit.
        m_mostrado = link.editText();
    } catch (const db::DbError& e) {
        ui::Messages::error(QStringLiteral("Erro"), e.text());
        setFocus();
        return false;
    }
    return true;
}

namespace {

// Value of modo that means a new line is being inserted; any other value means an existing line is
// edited.
const QString kInclusao = QStringLiteral("INCLUSAO");

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <class T>
T* nomeado(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A value edit on its coloured patch.
QWidget* mancha(QWidget* parent, QWidget* edit, const QString& rotulo, const char* cor)
{
    auto* f = new QFrame(parent);
    f->setAutoFillBackground(true);
    // Labels on the patch are white and bold; the edit itself is given a white background below.
    f->setStyleSheet(QStringLiteral("QFrame { background: %1; } QLabel { color: white; font-weight: bold; }").arg(QLatin1String(cor)));
    auto* v = new QVBoxLayout(f);
    v->addWidget(new QLabel(rotulo, f));
    v->addWidget(edit);
    edit->setStyleSheet(QStringLiteral("background: white;"));
    return f;
}

} // namespace

// The entity link's callback is mostraEntidade, which shows the record's UG in the combo.
Tfrmmanu::Tfrmmanu(data::Tdm& dm, const QString& modoDialogo, QWidget* parent)
    : QDialog(parent), modo(modoDialogo), m_dm(dm), m_linkEntidade([this] { mostraEntidade(); })
{
    setObjectName(QStringLiteral("frmmanu"));
    setWindowTitle(QStringLiteral("MANUTENÇÃO"));
    // Every editor below is bound to the shared journal data set, so the dialog edits whatever
    // record that set is on.
    db::ClientDataSet* ds = &m_dm.cdscondia;
    auto* v = new QVBoxLayout(this);
    v->addWidget(ui::heading(this, QStringLiteral("Manutenção de Registro"), QStringLiteral("font-size: 14pt; padding: 4px;")));

    auto* g = new QGridLayout;
    v->addLayout(g);
    const int largura3 = fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 14;
    DBEdit1 = nomeado(new EditCampo(this), "DBEdit1");
    DBEdit1->bind(ds, QStringLiteral("SEQ"));
    DBEdit1->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 14);
    ui::installDigitsOnly(DBEdit1);
    g->addWidget(new QLabel(QStringLiteral("Nº Registro"), this), 0, 0);
    g->addWidget(DBEdit1, 0, 1, Qt::AlignLeft);

    TCaixaVinculo::Opcoes op;
    op.nomeGrupo = QStringLiteral("EDVINGRUPO");
    op.nomeCodigo = QStringLiteral("EDVINCODIGO");
    op.botaoAposNome = true;
    op.larguraEdit = largura3;
    op.limpaNaFalha = false;
    op.dados = ds;
    vinculo = new TCaixaVinculo(m_dm, QStringLiteral("Vinc Receita/Despesa"), op, this);
    g->addWidget(vinculo, 1, 0, 1, 4);

    dbentidade = nomeado(new QComboBox(this), "dbentidade");
    dbentidade->setMinimumContentsLength(30);
    dbentidade->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo is not bound itself: the link shows UG through mostraEntidade, and gravaEntidade
    // writes the choice back.
    m_linkEntidade.bind(ds, QStringLiteral("UG"));
    g->addWidget(new QLabel(QStringLiteral("Entidade"), this), 2, 0);
    g->addWidget(dbentidade, 2, 1, 1, 3);

    DBBALCO = nomeado(new ui::DBEdit(this), "DBBALCO");
    DBBALCO->bind(ds, QStringLiteral("BALCO"));
    DBBALCO->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999.99.99.99")) + 16);
    btnconsulta = ui::lookupButton(this, "btnconsulta", QStringLiteral("Consulta tabela de Codigos Patrimoniais"));
    titco = nomeado(new QLabel(QStringLiteral("Nenhum selecionado"), this), "titco");
    titco->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    titco->setWordWrap(true);
    auto* conta = new QHBoxLayout;
    conta->addWidget(DBBALCO);
    conta->addWidget(btnconsulta);
    conta->addWidget(titco, 1);
    g->addWidget(new QLabel(QStringLiteral("Cod. Patrim"), this), 3, 0);
    g->addLayout(conta, 3, 1, 1, 3);

    DTLAN = nomeado(new EditCampo(this), "DTLAN");
    DTLAN->bind(ds, QStringLiteral("DATAE"));
    // The ';1' keeps the slashes in value(), which is why an empty date reads '/  /' in grava and
    // dataSaida.
    DTLAN->setEditMask(QStringLiteral("!99/99/9999;1;_"));
    DTLAN->refresh();
    DTLAN->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("99/99/9999")) + 16);
    ui::installDigitsOnly(DTLAN);
    g->addWidget(new QLabel(QStringLiteral("Data Lançamento"), this), 4, 0);
    g->addWidget(DTLAN, 4, 1, Qt::AlignLeft);

    EDITDEBITO = nomeado(new EditCampo(this), "EDITDEBITO");
    EDITDEBITO->bind(ds, QStringLiteral("DEBIT"));
    EDITCREDITO = nomeado(new EditCampo(this), "EDITCREDITO");
    EDITCREDITO->bind(ds, QStringLiteral("CREDI"));
    auto* valores = new QHBoxLayout;
    for (EditCampo* e : {EDITDEBITO, EDITCREDITO}) {
        ui::installDigitsOnly(e);
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("999999999999,99")) + 16);
    }
    valores->addWidget(mancha(this, EDITDEBITO, QStringLiteral("Débito"), "#FF8040"));
    valores->addWidget(mancha(this, EDITCREDITO, QStringLiteral("Crédito"), "#0080C0"));
    valores->addStretch(1);
    g->addLayout(valores, 5, 0, 1, 4);

    edithist = nomeado(new EditCampo(this), "edithist");
    edithist->bind(ds, QStringLiteral("HISTO"));
    edithist->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999999")) + 14);
    ui::installDigitsOnly(edithist);
    btnpesqhist = ui::lookupButton(this, "btnpesqhist", QStringLiteral("Consulta tabela de Histórico Padrão"));
    auto* hist = new QHBoxLayout;
    hist->addWidget(edithist);
    hist->addWidget(btnpesqhist);
    hist->addStretch(1);
    g->addWidget(new QLabel(QStringLiteral("Historico"), this), 6, 0);
    g->addLayout(hist, 6, 1, 1, 3);
    DBMemo1 = nomeado(new ui::DBMemo(this), "DBMemo1");
    DBMemo1->link.bind(ds, QStringLiteral("DISCRI"));
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setMinimumHeight(fontMetrics().height() * 4);
    g->addWidget(new QLabel(QStringLiteral("Discr"), this), 7, 0, Qt::AlignTop);
    g->addWidget(DBMemo1, 7, 1, 1, 3);
    g->setColumnStretch(3, 1);

    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));
    // Neither button becomes the default when it takes focus.
    btnok->setAutoDefault(false);
    btncancel->setAutoDefault(false);
    resize(620, 480);

    ui::installKeyNavigation(dbentidade);
    ui::installKeyNavigation(DBMemo1);
    // These six edits report their focus changes to eventFilter; the combo and the memo get key
    // navigation instead.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBBALCO, DTLAN, EDITDEBITO, EDITCREDITO, edithist})
        w->installEventFilter(this);
    connect(btnok, &QPushButton::clicked, this, &Tfrmmanu::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &Tfrmmanu::btncancelClick);
    connect(btnconsulta, &QToolButton::clicked, this, &Tfrmmanu::btnconsultaClick);
    connect(btnpesqhist, &QToolButton::clicked, this, &Tfrmmanu::btnpesqhistClick);
    // activated fires only on a user choice, not on setCurrentIndex, so showing the record's
    // entity never writes it back.
    connect(dbentidade, &QComboBox::activated, this, [this] { gravaEntidade(); });
}

// Refills the combo from the entity list, each item's data being its code, then selects the
// record's entity again.
void Tfrmmanu::reabreEntidades()
{
    dbentidade->clear();
    for (const entidades::Entidade& e : entidades::lista(m_dm.Conexao))
        dbentidade->addItem(e.nome, e.codigo);
    mostraEntidade();
}

void Tfrmmanu::mostraEntidade()
{
    db::Field* f = m_linkEntidade.field();
    // A null UG, or a code with no matching item (findData gives -1), leaves nothing selected.
    dbentidade->setCurrentIndex(f && !f->isNull() ? dbentidade->findData(int(f->asInteger())) : -1);
}

void Tfrmmanu::gravaEntidade()
{
    // With nothing selected nothing is written, so the field keeps its value.
    if (dbentidade->currentIndex() >= 0)
        m_linkEntidade.write(dbentidade->currentData());
}

// The setup below runs on the first show only; later shows only call the base class.
void Tfrmmanu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    // The chart stands on this line's account, so that saving reads its title.
    const QString balco = DBBALCO->value().trimmed();
    if (!balco.isEmpty()) {
        const lancmanual::Conta c = lancmanual::procuraConta(m_dm, balco);
        if (c.encontrada)
            titco->setText(c.titco);
    }
    vinculo->mostraNomes();
    // When editing an existing line, focus starts in the description.
    if (modo != kInclusao)
        DBMemo1->setFocus();
}

// A focus-out caused by a window change or a popup does not count as leaving the field, so the
// message boxes and lookups a handler opens do not run that handler again.
bool Tfrmmanu::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            saida(o);
    }
    return QDialog::eventFilter(o, e);
}

// Dispatch by the edit that lost focus; DBEdit1 needs only its text written, the others validate
// or derive values first.
void Tfrmmanu::saida(QObject* o)
{
    if (o == DBBALCO)
        contaSaida();
    else if (o == DTLAN)
        dataSaida();
    else if (o == EDITDEBITO)
        valorSaida(EDITDEBITO, EDITCREDITO);
    else if (o == EDITCREDITO)
        valorSaida(EDITCREDITO, EDITDEBITO);
    else if (o == edithist)
        historicoSaida();
    else if (o == DBEdit1)
        DBEdit1->grava();
}

// An empty account is not checked. A found account shows its title, and a title account asks the
// user to pick another through the lookup. An unknown code offers the lookup, or else clears the
// field; either way focus returns to the account.
void Tfrmmanu::contaSaida()
{
    const QString balco = DBBALCO->value().trimmed();
    if (balco.isEmpty())
        return;
    const lancmanual::Conta c = lancmanual::procuraConta(m_dm, balco);
    if (c.encontrada) {
        titco->setText(c.titco);
        if (c.titulo) {
            ui::Messages::plain(QStringLiteral("Selecione uma conta, esse código é de um título!"));
            btnconsultaClick();
        }
        return;
    }
    if (ui::Messages::ask(QStringLiteral("Atenção"), QStringLiteral("Codigo não disponível para lançamento! Deseja consultar ou cadastrar?"), true)) {
        btnconsultaClick();
    } else {
        DBBALCO->link.write(QString());
        DBBALCO->refresh();
    }
    DBBALCO->setFocus();
}

// A blank date leaves the field as it is. Otherwise the typed date becomes the last day of its
// month before being written; a date ultimoDiaDoMes refuses shows the error and keeps focus here.
void Tfrmmanu::dataSaida()
{
    const QString typed = DTLAN->value();
    if (typed.trimmed() == QLatin1String("/  /"))
        return;
    try {
        DTLAN->setValue(text::dateToStr(lancmanual::ultimoDiaDoMes(typed)));
    } catch (const db::DbError& e) {
        ui::Messages::error(QStringLiteral("Erro"), e.text());
        DTLAN->setFocus();
        return;
    }
    DTLAN->grava();
}

// The two amounts exclude each other: once lancmanual::temValor accepts one, the other is set to 0
// in the edit and in the field and disabled; otherwise both are enabled. A refused write changes
// nothing.
void Tfrmmanu::valorSaida(EditCampo* valor, EditCampo* outro)
{
    if (!valor->grava())
        return;
    if (lancmanual::temValor(valor->text())) {
        outro->setEnabled(false);
        outro->setText(QStringLiteral("0"));
        outro->link.write(0);
    } else {
        outro->setEnabled(true);
        valor->setEnabled(true);
    }
}

void Tfrmmanu::historicoSaida()
{
    // An empty history code, or a refused write, stops here.
    if (edithist->text().trimmed().isEmpty() || !edithist->grava())
        return;
    // A known standard history copies its text into the description; an unknown code opens the
    // history lookup instead.
    const auto texto = lancmanual::historico(m_dm, edithist->text().trimmed().toInt());
    if (texto) {
        DBMemo1->link.write(*texto);
        DBMemo1->refresh();
    } else {
        btnpesqhistClick();
    }
}

// Chart lookup: an accepted choice with a current row writes its balco to the record, and focus
// returns to the account either way.
void Tfrmmanu::btnconsultaClick()
{
    Tfrmlocalizabalco dlg(m_dm, this);
    if (ui::Modal::exec(dlg) == QDialog::Accepted && dlg.Query1.isActive() && !dlg.Query1.isEmpty()) {
        DBBALCO->link.write(dlg.Query1.fieldByName(QStringLiteral("balco")).asString());
        DBBALCO->refresh();
    }
    DBBALCO->setFocus();
}

// The chosen code is written only when lancmanual::historico knows it, and then code and text are
// written together.
void Tfrmmanu::btnpesqhistClick()
{
    Tfrmpesq dlg(m_dm, this);
    if (ui::Modal::exec(dlg) == QDialog::Accepted && dlg.Query1.isActive() && !dlg.Query1.isEmpty()) {
        const int histo = int(dlg.Query1.fieldByName(QStringLiteral("HISTO")).asInteger());
        if (const auto texto = lancmanual::historico(m_dm, histo)) {
            edithist->link.write(histo);
            DBMemo1->link.write(*texto);
            DBMemo1->refresh();
        }
    }
    if (edithist->isEnabled())
        edithist->setFocus();
}

// Writes each pending edit in this order and stops at the first refusal, which has already shown
// its error and taken focus.
bool Tfrmmanu::gravaCampos()
{
    for (EditCampo* e : {DBEdit1, DTLAN, EDITDEBITO, EDITCREDITO, edithist})
        if (!e->grava())
            return false;
    return true;
}

// Runs the pending writes, then verifica, then the vínculo registry, then numbering and the save;
// each refusal returns with the dialog still open.
void Tfrmmanu::btnokClick()
{
    if (!gravaCampos())
        return;
    db::ClientDataSet& ds = m_dm.cdscondia;
    db::ClientDataSet& plano = m_dm.cdsConpla;
    lancmanual::Linha l;
    // Empty when the chart data set is closed or empty.
    l.tituloConta = plano.isActive() && !plano.isEmpty() ? plano.fieldByName(QStringLiteral("TITCO")).asString() : QString();
    l.balco = DBBALCO->value();
    l.vingrupo = vinculo->edVingrupo->text();
    l.vincodigo = vinculo->edVinCodigo->text();
    l.temEntidade = !ds.fieldByName(QStringLiteral("UG")).isNull();
    l.data = DTLAN->value();
    l.debito = EDITDEBITO->text();
    l.credito = EDITCREDITO->text();
    if (!l.balco.trimmed().isEmpty())
        l.contaDeTitulo = lancmanual::procuraConta(m_dm, l.balco).titulo;
    l.exercicio = m_dm.exercicio();
    // The vínculo texts in the line are compared after verifica and written back to the box when
    // they differ, even when the line is refused.
    const auto recusa = lancmanual::verifica(l);
    if (l.vingrupo != vinculo->edVingrupo->text())
        vinculo->escreve(vinculo->edVingrupo, l.vingrupo);
    if (l.vincodigo != vinculo->edVinCodigo->text())
        vinculo->escreve(vinculo->edVinCodigo, l.vincodigo);
    if (recusa) {
        if (recusa->aviso)
            ui::Messages::warning(QStringLiteral("Atenção"), recusa->texto);
        else
            ui::Messages::plain(recusa->texto);
        // Focus goes to the field the refusal names; for amounts, to whichever edit is enabled.
        switch (recusa->foco) {
        case lancmanual::Foco::Conta: DBBALCO->setFocus(); break;
        case lancmanual::Foco::Entidade: dbentidade->setFocus(); break;
        case lancmanual::Foco::Data: DTLAN->setFocus(); break;
        case lancmanual::Foco::Valor: (EDITDEBITO->isEnabled() ? EDITDEBITO : EDITCREDITO)->setFocus(); break;
        case lancmanual::Foco::Nenhum: break;
        }
        return;
    }
    const QString grupo = vinculo->edVingrupo->text().trimmed(), codigo = vinculo->edVinCodigo->text().trimmed();
    // An empty pair needs no registry check; otherwise the exact pair must exist.
    if ((!grupo.isEmpty() || !codigo.isEmpty()) && !vinculos::existe(m_dm.Conexao, grupo, codigo)) {
        ui::Messages::info(QStringLiteral("Vinculo não encontrado no cadastro de vínculo! Verifique"));
        return;
    }
    // Only new lines get the manual-entry mark and a number from numeraInclusao, which is given
    // the line's date.
    if (modo == kInclusao) {
        const lancmanual::Numero n = lancmanual::numeraInclusao(m_dm.Conexao, ds.fieldByName(QStringLiteral("DATAE")).asDateTime().date());
        ds.fieldByName(QStringLiteral("IE")).setValue(lancmanual::kIeManual);
        ds.fieldByName(QStringLiteral("IMP")).setValue(n.imp);
    }
    // Messages from the save are shown, then the dialog closes as accepted.
    mensagens::mostra(lancmanual::grava(m_dm).mensagens);
    accept();
}

void Tfrmmanu::btncancelClick() { reject(); }

// Every rejection, whether by Cancela, Esc or the close box, first discards the record's pending
// changes.
void Tfrmmanu::reject()
{
    lancmanual::descarta(m_dm);
    QDialog::reject();
}
