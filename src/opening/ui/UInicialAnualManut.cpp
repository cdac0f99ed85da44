/*
 * Edits one opening line of the journal in a modal dialog, either to include a new line or to
 * change an existing one. The constructor builds the form and keeps the key of cdscondia's current
 * record. The first showEvent copies that record into the widgets when changing, and the list
 * window calls recarregaEntidades before exec so the entity combo already has items. While
 * editing, eventFilter turns focus-out into exit checks against cdsConpla and cdsconhis that also
 * keep debit and credit exclusive. btnokClick gathers the widgets into an inicialmanual::Linha,
 * runs verifica, then grava, and closes only when the line was written.
 */
#include "UInicialAnualManut.h"

#include "catalogs/Entidades.h"
#include "catalogs/ui/Ulocalizabalco.h"
#include "catalogs/ui/Upesq.h"
#include "data/Udados.h"
#include "platform/text/Formats.h"
#include "common/ui/MostraMensagens.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"

#include <QEvent>
#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString kAtencao = QStringLiteral("Atenção");

} // namespace

TFrmInicialManu::TFrmInicialManu(data::Tdm& dm, const QString& modo, QWidget* parent) : QDialog(parent), m_dm(dm), m_modo(modo)
{
    setObjectName(QStringLiteral("FrmInicialManu"));
    setWindowTitle(QStringLiteral("Manutenção de Registro do Lançamento Inicial Anual"));
    // the line changed, or the one the new line follows
    if (dm.cdscondia.isActive() && !dm.cdscondia.isEmpty())
        m_chave = dm.cdscondia.fieldByName(QStringLiteral("SEQUENCIA")).value();

    auto* v = new QVBoxLayout(this);
    auto* cab = new QLabel(QStringLiteral("MANUTENÇÃO"), this);
    cab->setObjectName(QStringLiteral("lblcaption"));
    QFont f = cab->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    cab->setFont(f);
    v->addWidget(cab);

    auto* g = new QGridLayout;
    int row = 0;
    editseq = new QSpinBox(this);
    editseq->setObjectName(QStringLiteral("editseq"));
    editseq->setRange(0, 999999999);
    g->addWidget(new QLabel(QStringLiteral("Nº Registro"), this), row, 0);
    g->addWidget(editseq, row++, 1);

    TCaixaVinculo::Opcoes op;
    op.legendaGrupo.clear();
    op.legendaCodigo.clear();
    op.dica = QStringLiteral("Consulta vínculos");
    op.botaoAposNome = true;
    op.larguraEdit = 48;
    op.limpaNaFalha = false;
    op.focaAposPesquisa = false;
    op.soVisivel = true;
    vinculo = new TCaixaVinculo(m_dm, QStringLiteral("Vinc Receita/Despesa"), op, this);
    g->addWidget(vinculo, row++, 0, 1, 3);

    DBENTIDADE = new QComboBox(this);
    DBENTIDADE->setObjectName(QStringLiteral("DBENTIDADE"));
    g->addWidget(new QLabel(QStringLiteral("Entidade"), this), row, 0);
    g->addWidget(DBENTIDADE, row++, 1, 1, 2);

    dbbalco = new ui::MaskEdit(this);
    dbbalco->setObjectName(QStringLiteral("dbbalco"));
    dbbalco->setEditMask(QStringLiteral("!99999.99.99.99;0;_"));
    dbbalco->setFixedWidth(130);
    btnconsulta = ui::lookupButton(this, "btnconsulta", QStringLiteral("Consulta tabela de Codigos Patrimoniais"));
    titco = new QLabel(QStringLiteral("Nenhum selecionado"), this);
    titco->setObjectName(QStringLiteral("titco"));
    titco->setWordWrap(true);
    auto* conta = new QHBoxLayout;
    conta->addWidget(dbbalco);
    conta->addWidget(btnconsulta);
    conta->addWidget(titco, 1);
    g->addWidget(new QLabel(QStringLiteral("Cod. Patrim"), this), row, 0);
    g->addLayout(conta, row++, 1, 1, 2);

    dtlan = new ui::MaskEdit(this);
    dtlan->setObjectName(QStringLiteral("dtlan"));
    dtlan->setEditMask(QStringLiteral("!99/99/9999;1;_"));
    // Read-only: showEvent always fills it from inicialmanual::dataLancamento in both modes, and
    // linha() sends it trimmed.
    dtlan->setReadOnly(true);
    dtlan->setFixedWidth(100);
    g->addWidget(new QLabel(QStringLiteral("Data Lançamento"), this), row, 0);
    g->addWidget(dtlan, row++, 1);

    // digits, one decimal comma and a leading minus: a dot is refused as it is typed
    auto* numeros = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*,?[0-9]*")), this);
    editdebito = new QLineEdit(this);
    editdebito->setObjectName(QStringLiteral("editdebito"));
    editdebito->setValidator(numeros);
    editcredito = new QLineEdit(this);
    editcredito->setObjectName(QStringLiteral("editcredito"));
    editcredito->setValidator(numeros);
    g->addWidget(new QLabel(QStringLiteral("Débito"), this), row, 0);
    g->addWidget(editdebito, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("Crédito"), this), row, 0);
    g->addWidget(editcredito, row++, 1);

    edithist = new QLineEdit(this);
    edithist->setObjectName(QStringLiteral("edithist"));
    edithist->setFixedWidth(80);
    btnpesqhist = ui::lookupButton(this, "btnpesqhist", QStringLiteral("Consulta tabela de Histórico Padrão"));
    auto* hist = new QHBoxLayout;
    hist->addWidget(edithist);
    hist->addWidget(btnpesqhist);
    hist->addStretch(1);
    g->addWidget(new QLabel(QStringLiteral("Historico"), this), row, 0);
    g->addLayout(hist, row++, 1, 1, 2);

    memo1 = new QPlainTextEdit(this);
    memo1->setObjectName(QStringLiteral("memo1"));
    memo1->setFixedHeight(70);
    g->addWidget(new QLabel(QStringLiteral("Discr"), this), row, 0, Qt::AlignTop);
    g->addWidget(memo1, row++, 1, 1, 2);
    g->setColumnStretch(2, 1);
    v->addLayout(g);

    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));
    resize(560, 460);

    // The six fields get key navigation and this dialog as event filter, which is how their
    // focus-out reaches the exit checks. memo1 gets only the filter, because eventFilter handles
    // its Return key and its length itself.
    for (QWidget* w : std::initializer_list<QWidget*>{editseq, DBENTIDADE, dbbalco, editdebito, editcredito, edithist}) {
        ui::installKeyNavigation(w);
        w->installEventFilter(this);
    }
    memo1->installEventFilter(this);
    connect(btnconsulta, &QToolButton::clicked, this, &TFrmInicialManu::btnconsultaClick);
    connect(btnpesqhist, &QToolButton::clicked, this, &TFrmInicialManu::btnpesqhistClick);
    connect(btnok, &QPushButton::clicked, this, &TFrmInicialManu::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &TFrmInicialManu::btncancelClick);
}

// Reloads the combo from entidades::lista while keeping the choice. The selected code is read
// before clear() and reselected by mostraEntidade, so a code no longer listed leaves no selection.
void TFrmInicialManu::recarregaEntidades()
{
    const QVariant escolhida = DBENTIDADE->currentData();
    DBENTIDADE->clear();
    for (const entidades::Entidade& e : entidades::lista(m_dm.Conexao))
        DBENTIDADE->addItem(e.nome, e.codigo);
    mostraEntidade(escolhida);
}

void TFrmInicialManu::mostraEntidade(const QVariant& ug)
{
    // A null ug clears the selection (index -1). Otherwise the item whose data equals the code is
    // chosen: code 3 among items holding 1 and 3 gives index 1, and an unknown code also gives -1.
    DBENTIDADE->setCurrentIndex(ug.isNull() ? -1 : DBENTIDADE->findData(ug.toInt()));
}

// The body runs only once, guarded by m_mostrado, since Qt calls showEvent on every show. In
// ALTERACAO with a key it copies cdscondia's current record into the widgets: amounts go through
// the 0.00 format, and seq is read as a float and cut to an int. ALTERACAO without a key fills
// nothing.
void TFrmInicialManu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (m_modo == QLatin1String("ALTERACAO") && m_chave.isValid()) {
        db::ClientDataSet& ds = m_dm.cdscondia;
        dbbalco->setValue(ds.fieldByName(QStringLiteral("balco")).asString());
        editdebito->setText(text::formatFloat(QStringLiteral("0.00"), ds.fieldByName(QStringLiteral("debit")).asFloat()));
        editcredito->setText(text::formatFloat(QStringLiteral("0.00"), ds.fieldByName(QStringLiteral("credi")).asFloat()));
        memo1->setPlainText(ds.fieldByName(QStringLiteral("discri")).asString());
        editseq->setValue(int(ds.fieldByName(QStringLiteral("seq")).asFloat()));
        vinculo->edVingrupo->setText(ds.fieldByName(QStringLiteral("VINGRUPO")).asString());
        vinculo->edVinCodigo->setText(ds.fieldByName(QStringLiteral("VINCODIGO")).asString());
        // the line's entity is shown: saving asks for one
        mostraEntidade(ds.fieldByName(QStringLiteral("UG")).value());
        // The title comes from the chart record that locate makes current; when the account is not
        // found, titco keeps its initial text.
        if (!m_dm.cdsConpla.isActive())
            m_dm.cdsConpla.open();
        if (m_dm.cdsConpla.locate(QStringLiteral("BALCO"), dbbalco->value()))
            titco->setText(m_dm.cdsConpla.fieldByName(QStringLiteral("TITCO")).asString());
        editseq->setFocus();
    } else {
        dbbalco->setFocus();
    }
    dtlan->setValue(inicialmanual::dataLancamento(m_dm.Conexao));
}

bool TFrmInicialManu::eventFilter(QObject* o, QEvent* e)
{
    // the focus lost to a look-up's own window or a drop-down is no leaving
    const auto saiu = [e] {
        if (e->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    // Exit checks run only while the dialog is visible, so focus lost as it hides starts no
    // look-up. The FocusOut is not consumed and still reaches the widget.
    if (saiu() && isVisible()) {
        if (o == dbbalco) dbbalcoExit();
        else if (o == editdebito) editdebitoExit();
        else if (o == editcredito) editcreditoExit();
        else if (o == edithist) edithistExit();
    }
    // In memo1, Return or Enter moves focus to the next field instead of breaking the line, and
    // the key is swallowed.
    if (o == memo1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // At 180 characters, keys that would insert text are dropped. Backspace, Delete and keys
        // with no text, such as arrows, still pass. For example, typing 'a' into a 180-character
        // memo does nothing.
        if (memo1->toPlainText().size() >= 180 && !static_cast<QKeyEvent*>(e)->text().isEmpty()
            && key != Qt::Key_Backspace && key != Qt::Key_Delete)
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// An empty account passes without a look-up. A found account shows its title, but one with a blank
// GRUPO is a heading, so the user is told and sent to the look-up. An unknown account either opens
// the look-up or is cleared, and focus then returns to the field.
void TFrmInicialManu::dbbalcoExit()
{
    const QString conta = dbbalco->value().trimmed();
    if (conta.isEmpty())
        return;
    if (!m_dm.cdsConpla.isActive())
        m_dm.cdsConpla.open();
    if (m_dm.cdsConpla.locate(QStringLiteral("balco"), conta)) {
        titco->setText(m_dm.cdsConpla.fieldByName(QStringLiteral("TITCO")).asString());
        if (m_dm.cdsConpla.fieldByName(QStringLiteral("GRUPO")).asString().trimmed().isEmpty()) {
            ui::Messages::info(QStringLiteral("Selecione uma conta, esse código é de um título!"));
            btnconsultaClick();
        }
        return;
    }
    if (ui::Messages::ask(kAtencao, QStringLiteral("Codigo não disponível para lançamento! Deseja consultar ou cadastrar?")))
        btnconsultaClick();
    else
        dbbalco->setValue(QString());
    dbbalco->setFocus();
}

void TFrmInicialManu::btnconsultaClick()
{
    Tfrmlocalizabalco dlg(m_dm, this);
    // Account and title are taken only from an accepted dialog that has a current row; cancelling
    // leaves the field as it was.
    if (ui::Modal::exec(dlg) == QDialog::Accepted && dlg.Query1.isActive() && !dlg.Query1.isEmpty()) {
        dbbalco->setValue(dlg.Query1.fieldByName(QStringLiteral("balco")).asString());
        titco->setText(dlg.Query1.fieldByName(QStringLiteral("titco")).asString());
    }
    if (dlg.Query1.isActive())
        dlg.Query1.setFiltered(false);
}

// A blank debit becomes 0, and value_or(1) makes text that valor cannot read count as non-zero. A
// non-zero debit sets credit to 0, disables it and moves focus to the history. A zero debit
// enables both amount fields, undoing a lock set by editcreditoExit.
void TFrmInicialManu::editdebitoExit()
{
    if (editdebito->text().trimmed().isEmpty())
        editdebito->setText(QStringLiteral("0"));
    if (inicialmanual::valor(editdebito->text()).value_or(1) != 0) {
        editcredito->setText(QStringLiteral("0"));
        editcredito->setEnabled(false);
        edithist->setFocus();
    } else {
        editdebito->setEnabled(true);
        editcredito->setEnabled(true);
    }
}

// Mirror of editdebitoExit with the roles swapped, except that focus is not moved: a non-zero
// credit zeroes and locks the debit.
void TFrmInicialManu::editcreditoExit()
{
    if (editcredito->text().trimmed().isEmpty())
        editcredito->setText(QStringLiteral("0"));
    if (inicialmanual::valor(editcredito->text()).value_or(1) != 0) {
        editdebito->setText(QStringLiteral("0"));
        editdebito->setEnabled(false);
    } else {
        editdebito->setEnabled(true);
        editcredito->setEnabled(true);
    }
}

// A found history code replaces the description with its standard text, overwriting what was
// typed; an unknown code opens the history search.
void TFrmInicialManu::edithistExit()
{
    const QString codigo = edithist->text().trimmed();
    if (codigo.isEmpty())
        return;
    if (!m_dm.cdsconhis.isActive())
        m_dm.cdsconhis.open();
    if (m_dm.cdsconhis.locate(QStringLiteral("histo"), codigo))
        memo1->setPlainText(m_dm.cdsconhis.fieldByName(QStringLiteral("discri")).asString());
    else
        btnpesqhistClick();
}

void TFrmInicialManu::btnpesqhistClick()
{
    // one search at a time: the focus moves while it opens
    if (m_pesquisandoHistorico)
        return;
    // QScopedValueRollback sets the flag back to false on every return path, including the early
    // one after a cancelled search.
    const QScopedValueRollback guarda(m_pesquisandoHistorico, true);
    Tfrmpesq dlg(m_dm, this);
    if (ui::Modal::exec(dlg) != QDialog::Accepted || !dlg.Query1.isActive() || dlg.Query1.isEmpty())
        return;
    const QString histo = dlg.Query1.fieldByName(QStringLiteral("histo")).asString();
    if (!m_dm.cdsconhis.isActive())
        m_dm.cdsconhis.open();
    if (m_dm.cdsconhis.locate(QStringLiteral("histo"), histo)) {
        edithist->setText(histo);
        memo1->setPlainText(m_dm.cdsconhis.fieldByName(QStringLiteral("discri")).asString());
    }
}

// Account and date are trimmed, while the amounts go as typed text; with no entity selected, ug is
// a null QVariant.
inicialmanual::Linha TFrmInicialManu::linha() const
{
    inicialmanual::Linha l;
    l.balco = dbbalco->value().trimmed();
    l.ug = DBENTIDADE->currentIndex() >= 0 ? DBENTIDADE->currentData() : QVariant();
    l.data = dtlan->value().trimmed();
    l.debito = editdebito->text();
    l.credito = editcredito->text();
    l.vingrupo = vinculo->edVingrupo->text();
    l.vincodigo = vinculo->edVinCodigo->text();
    l.discri = memo1->toPlainText();
    l.seq = editseq->value();
    return l;
}

void TFrmInicialManu::btnokClick()
{
    const inicialmanual::Linha l = linha();
    // verifica returns an empty optional for an acceptable line; otherwise it returns the field at
    // fault with a title and text. Entity failures show as a warning and the rest as information,
    // and focus moves to the field named. Data has no focus target because dtlan is read-only.
    if (const auto falha = inicialmanual::verifica(m_dm.Conexao, l)) {
        if (falha->campo == inicialmanual::Campo::Entidade)
            ui::Messages::warning(falha->titulo, falha->texto);
        else
            ui::Messages::info(falha->texto, falha->titulo);
        switch (falha->campo) {
        case inicialmanual::Campo::Conta: dbbalco->setFocus(); break;
        case inicialmanual::Campo::Entidade: DBENTIDADE->setFocus(); break;
        case inicialmanual::Campo::Valor: editdebito->setFocus(); break;
        case inicialmanual::Campo::Vinculo: vinculo->edVingrupo->setFocus(); break;
        case inicialmanual::Campo::Data: break;
        }
        return;
    }
    // grava receives whether this is an inclusion, plus the key kept at construction. Its messages
    // are shown either way. The dialog closes only when gravou is true, so after a failed write
    // the user can correct the fields and retry.
    const data::Gravacao g = inicialmanual::grava(m_dm, l, {m_modo == QLatin1String("INCLUSAO"), m_chave});
    mensagens::mostra(g.mensagens);
    if (g.gravou)
        accept();
}

void TFrmInicialManu::btncancelClick()
{
    // cancel() drops a pending edit and cancelUpdates() the changes cached on cdscondia, so
    // nothing begun in this dialog stays there.
    if (m_dm.cdscondia.isActive()) {
        m_dm.cdscondia.cancel();
        m_dm.cdscondia.cancelUpdates();
    }
    reject();
}
