/*
 * Builds the routine-entry screen, which collects a period, an event, a revenue/expense link and
 * an entity, saves these choices and passes them as a rotina::Pedido to rotina::executa. The run's
 * callbacks drive the progress bar, the REG label and the LISTA log. The static Parar flag carries
 * the stop request: Cancel or Esc sets it, processaPendentes hands it back to the run between
 * rows, and closeEvent refuses to close during a run, setting Parar instead. Events are loaded in
 * the constructor, while entities and saved choices wait for the first show, and m_relogio limits
 * event processing and REG repaints to once per 40 ms.
 */
#include "ULancRotina.h"

#include "catalogs/Entidades.h"
#include "journal/EventStatement.h"
#include "journal/Vinculos.h"
#include "journal/RoutineRun.h"
#include "reports/ConferenciaLivros.h"
#include "catalogs/ui/LocalizaVinculo.h"
#include "common/EscolhasSalvas.h"
#include "common/ui/MostraMensagens.h"
#include "common/ui/MostraTrabalho.h"
#include "common/ui/funcoes.h"
#include "data/Udados.h"
#include "platform/db/Connection.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

// Each filter group starts as "all", which is why the constructor creates the controls paired with
// each checkbox disabled.
QCheckBox* todos(QWidget* parent, const char* name)
{
    auto* c = new QCheckBox(QStringLiteral("Todos"), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    return c;
}

// Returns the same pointer, so a widget can be created, named and assigned in one expression.
template <class W>
W* nomeado(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Runs `f` when the scope ends.
template <class F>
struct AoSair {
    F f;
    ~AoSair() { f(); }
};
// Lets `AoSair guarda{lambda}` deduce F from the lambda, whose type cannot be written out.
template <class F>
AoSair(F) -> AoSair<F>;

} // namespace

TFrmlancRotina::TFrmlancRotina(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmlancRotina"));
    setWindowTitle(QStringLiteral("Lançamentos de Rotina..."));
    resize(790, 520);

    auto* periodo = new QGroupBox(QStringLiteral("Informe o Periodo:"), this);
    auto* hp = new QHBoxLayout(periodo);
    de = nomeado(new ui::MaskEdit(periodo), "de");
    ate = nomeado(new ui::MaskEdit(periodo), "ate");
    for (ui::MaskEdit* m : {de, ate}) {
        // restauraEscolhas writes dates in kFormatoData (dd/MM/yyyy) into these fields, so the
        // mask has to keep that same layout.
        m->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        m->setMinimumWidth(95);
    }
    hp->addWidget(new QLabel(QStringLiteral("De"), periodo));
    hp->addWidget(de);
    hp->addWidget(new QLabel(QStringLiteral("Até"), periodo));
    hp->addWidget(ate);

    auto* eventos = new QGroupBox(QStringLiteral("Evento"), this);
    auto* he = new QHBoxLayout(eventos);
    chtodos = todos(eventos, "chtodos");
    ComboBox1 = nomeado(new QComboBox(eventos), "ComboBox1");
    ComboBox1->setMaxVisibleItems(20);
    // Disabled because chtodos starts checked; chtodosClick toggles it.
    ComboBox1->setEnabled(false);
    ComboBox1->setMinimumWidth(180);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    he->addWidget(chtodos);
    he->addWidget(ComboBox1, 1);

    auto* vinculo = new QGroupBox(QStringLiteral("Vinc Receita/Despesa"), this);
    auto* hv = new QHBoxLayout(vinculo);
    chvinc = todos(vinculo, "chvinc");
    editvincpre = nomeado(new QLineEdit(vinculo), "editvincpre");
    editvinccod = nomeado(new QLineEdit(vinculo), "editvinccod");
    for (QLineEdit* e : {editvincpre, editvinccod}) {
        e->setMaxLength(3);
        e->setFixedWidth(48);
        e->setEnabled(false);
    }
    btnconsultaPre = ui::lookupButton(vinculo, "btnconsultaPre", QStringLiteral("Consulta tabela de Vinculos"));
    btnconsultaPre->setEnabled(false);
    LCODIGO = nomeado(new QLabel(vinculo), "LCODIGO");
    LCODIGO->setMinimumWidth(90);
    hv->addWidget(chvinc);
    hv->addWidget(editvincpre);
    hv->addWidget(editvinccod);
    hv->addWidget(btnconsultaPre);
    hv->addWidget(LCODIGO, 1);

    auto* entidade = new QGroupBox(QStringLiteral("Entidade"), this);
    auto* hn = new QHBoxLayout(entidade);
    CheckBox1 = todos(entidade, "CheckBox1");
    CBENTIDADE = nomeado(new QComboBox(entidade), "CBENTIDADE");
    CBENTIDADE->setEnabled(false);
    CBENTIDADE->setMinimumWidth(180);
    CBENTIDADE->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    hn->addWidget(CheckBox1);
    hn->addWidget(CBENTIDADE, 1);

    progresso = nomeado(new QProgressBar(this), "progresso");
    progresso->setRange(0, 100);
    progresso->setValue(0);
    REG = nomeado(new QLabel(this), "REG");
    REG->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    LISTA = nomeado(new QListWidget(this), "LISTA");
    // Stays hidden until ac.iniciada shows it, once a run has actually begun.
    labelesc = nomeado(new QLabel(QStringLiteral("Pressione < ESC > ou clique \"Cancelar\" para interromper os lançamentos"), this), "labelesc");
    labelesc->setStyleSheet(QStringLiteral("color: maroon;"));
    labelesc->hide();
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Lançar"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancelar"));

    auto* grade = new QGridLayout;
    grade->addWidget(periodo, 0, 0);
    grade->addWidget(eventos, 0, 1);
    grade->addWidget(vinculo, 1, 0);
    grade->addWidget(entidade, 1, 1);
    grade->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grade);
    v->addWidget(progresso);
    v->addWidget(REG);
    v->addWidget(LISTA, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(labelesc);
    rodape->addStretch(1);
    rodape->addWidget(btnok);
    rodape->addWidget(btncancel);
    v->addLayout(rodape);

    for (QWidget* w : std::initializer_list<QWidget*>{de, ate, editvincpre, editvinccod})
        ui::installKeyNavigation(w);
    // The filter catches focus-out on these two edits to check the typed group and code.
    for (QLineEdit* e : {editvincpre, editvinccod})
        e->installEventFilter(this);

    connect(btnok, &QPushButton::clicked, this, &TFrmlancRotina::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &TFrmlancRotina::btncancelClick);
    connect(btnconsultaPre, &QToolButton::clicked, this, &TFrmlancRotina::btnconsultaPreClick);
    connect(chtodos, &QCheckBox::clicked, this, &TFrmlancRotina::chtodosClick);
    connect(chvinc, &QCheckBox::clicked, this, &TFrmlancRotina::chvincClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFrmlancRotina::CheckBox1Click);

    preencheEventos();
}

TFrmlancRotina::~TFrmlancRotina() = default;

void TFrmlancRotina::preencheEventos()
{
    db::Query q(m_dm.Conexao_TABELA_EVENTOS);
    // Only events whose LANCAMENTO is 'D' are offered.
    q.open(QStringLiteral("SELECT EVENTO.* FROM EVENTO   WHERE EVENTO.LANCAMENTO='D' ORDER BY EVENTO"));
    for (; !q.eof(); q.next())
        ComboBox1->addItem(QStringLiteral("%1 %2").arg(q.text(QStringLiteral("EVENTO")).trimmed().toInt(), 3, 10, QLatin1Char('0'))
                               .arg(q.text(QStringLiteral("NOME"))));
    // Starts with nothing selected; pedido() leaves p.evento empty while the index is -1.
    ComboBox1->setCurrentIndex(-1);
}

void TFrmlancRotina::preencheEntidades()
{
    CBENTIDADE->clear();
    for (const entidades::Entidade& e : entidades::lista(m_dm.Conexao))
        CBENTIDADE->addItem(QStringLiteral("%1 - %2").arg(e.codigo, 2, 10, QLatin1Char('0')).arg(e.nome.toUpper()));
    CBENTIDADE->setCurrentIndex(-1);
}

void TFrmlancRotina::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // showEvent also fires when the window is shown again, so the loading below runs only once and
    // does not overwrite what the user has already chosen.
    if (m_mostrada)
        return;
    m_mostrada = true;
    m_dm.qrCliente.close();
    m_dm.qrCliente.open();
    preencheEntidades();
    // Must follow preencheEntidades, because it searches CBENTIDADE's items for the saved entity.
    restauraEscolhas();
}

// ----- last month's choices, so the next month's run is two clicks away -----

namespace {
const QString kTela = QStringLiteral("Rotina");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
} // namespace

void TFrmlancRotina::restauraEscolhas()
{
    const escolhas::Escolhas e = escolhas::le(kTela);
    // An invalid saved date leaves its field as it is.
    if (e.de.isValid())
        de->setValue(e.de.toString(kFormatoData));
    if (e.ate.isValid())
        ate->setValue(e.ate.toString(kFormatoData));
    if (!e.vinculoGrupo.isEmpty()) {
        chvinc->setChecked(false);
        // setChecked does not emit clicked, so chvincClick is called directly to enable the link
        // edits and the lookup button.
        chvincClick();
        editvincpre->setText(e.vinculoGrupo);
        editvinccod->setText(e.vinculoCodigo);
        // Shows an empty name when the saved group and code no longer exist.
        LCODIGO->setText(vinculos::nomeCodigo(m_dm.Conexao, e.vinculoGrupo, e.vinculoCodigo).value_or(QString()));
    }
    if (!e.entidade.isEmpty())
        for (int i = 0; i < CBENTIDADE->count(); ++i)
            if (evento::codigoEntidade(CBENTIDADE->itemText(i)).toInt() == e.entidade.toInt()) {
                CheckBox1->setChecked(false);
                CBENTIDADE->setEnabled(true);
                CBENTIDADE->setCurrentIndex(i);
                break;
            }
}

void TFrmlancRotina::guardaEscolhas(const rotina::Pedido& p)
{
    escolhas::Escolhas e;
    e.de = escolhas::data(p.de);
    e.ate = escolhas::data(p.ate);
    if (!p.todosVinculos) {
        e.vinculoGrupo = p.vinGrupo.trimmed();
        e.vinculoCodigo = p.vinCodigo.trimmed();
    }
    if (!p.todasEntidades)
        e.entidade = p.entidade;
    escolhas::grava(kTela, e);
}

void TFrmlancRotina::chtodosClick() { ComboBox1->setEnabled(!chtodos->isChecked()); }

void TFrmlancRotina::chvincClick()
{
    const bool um = !chvinc->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{editvincpre, editvinccod, btnconsultaPre})
        w->setEnabled(um);
}

void TFrmlancRotina::CheckBox1Click()
{
    CBENTIDADE->setEnabled(!CheckBox1->isChecked());
    // Unchecking selects the first entity, so pedido() never reads an empty entity. Checking the
    // box, or an empty list, clears the selection.
    CBENTIDADE->setCurrentIndex(CheckBox1->isChecked() || CBENTIDADE->count() == 0 ? -1 : 0);
}

void TFrmlancRotina::btnconsultaPreClick()
{
    TFrmPesquisaVinculo dlg(m_dm, this);
    // The dialog's row is taken only when the dialog is accepted and its dataset holds a record;
    // either way, focus goes back to the group field.
    if (ui::Modal::exec(dlg) == QDialog::Accepted && dlg.cdsLocVinculo.isActive() && !dlg.cdsLocVinculo.isEmpty()) {
        editvincpre->setText(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vingrupo")).asString());
        editvinccod->setText(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vincodigo")).asString());
        LCODIGO->setText(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vinCODIGONOME")).asString());
    }
    editvincpre->setFocus();
}

void TFrmlancRotina::editvincpreExit()
{
    const QString pre = editvincpre->text();
    // A blank field is allowed, so leaving it empty does not open the lookup.
    if (pre.isEmpty())
        return;
    if (vinculos::nomeGrupo(m_dm.Conexao, pre))
        return;
    ui::Messages::info(QStringLiteral("Não existem vinculos iniciando com ") + pre);
    btnconsultaPreClick();
}

void TFrmlancRotina::editvinccodExit()
{
    const QString cod = editvinccod->text();
    if (cod.isEmpty())
        return;
    const QString pre = editvincpre->text();
    // The code is checked together with the current group, not on its own.
    if (vinculos::nomeCodigo(m_dm.Conexao, pre, cod))
        return;
    // For group "ABC" and code "12", the message quotes both prefixes and then opens the lookup so
    // the user can pick a valid pair.
    ui::Messages::info(QStringLiteral("Não existem vinculos iniciando com grupo \"") + pre + QStringLiteral(" and subgrupo iniciando com \"") + cod +
                       QStringLiteral("\""));
    btnconsultaPreClick();
}

bool TFrmlancRotina::eventFilter(QObject* o, QEvent* e)
{
    // leaving the field, not the window losing focus to a message box
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason) {
        if (o == editvincpre)
            editvincpreExit();
        else if (o == editvinccod)
            editvinccodExit();
    }
    // Passes the event on, so the focus change itself still happens.
    return QWidget::eventFilter(o, e);
}

rotina::Pedido TFrmlancRotina::pedido() const
{
    rotina::Pedido p;
    // The dates are passed unchecked; the run can send focus back to De or Até through ac.foco.
    p.de = de->value();
    p.ate = ate->value();
    p.todosEventos = chtodos->isChecked();
    if (!p.todosEventos && ComboBox1->currentIndex() >= 0)
        p.evento = ComboBox1->currentText().section(QLatin1Char(' '), 0, 0);
    p.todosVinculos = chvinc->isChecked();
    p.vinGrupo = editvincpre->text();
    p.vinCodigo = editvinccod->text();
    p.todasEntidades = CheckBox1->isChecked();
    if (!p.todasEntidades)
        p.entidade = evento::codigoEntidade(CBENTIDADE->currentText());
    return p;
}

void TFrmlancRotina::travaNavegacao(bool travada)
{
    // Navigation is locked only when the screen sits in an MDI subwindow and a NavigationHost
    // exists.
    if (qobject_cast<QMdiSubWindow*>(parentWidget()) && funcoes::NavigationHost::current)
        funcoes::NavigationHost::current->setNavigationEnabled(!travada);
}

void TFrmlancRotina::mostraRegistro(const QString& texto, bool ja)
{
    m_registro = texto;
    // When `ja` is false and less than 40 ms have passed, only m_registro is updated, and p.feitos
    // shows it later. A position with linha 0 passes ja as true and is shown at once.
    if (!ja && m_relogio.isValid() && m_relogio.elapsed() < 40)
        return;
    REG->setText(texto);
    REG->repaint();
}

// Window messages between rows, often enough to keep the screen alive and
// seldom enough not to slow a long run down.
bool TFrmlancRotina::processaPendentes()
{
    // Processing pending events is what lets a Cancel click or Esc reach btncancelClick during the
    // run and set Parar, which is returned to the run.
    if (!m_relogio.isValid() || m_relogio.elapsed() >= 40) {
        QApplication::processEvents();
        m_relogio.start();
    }
    return Parar;
}

void TFrmlancRotina::btnokClick()
{
    // processEvents inside the run can deliver another click on Lançar; this flag stops a second
    // run from starting inside the first.
    if (m_rodando)
        return;
    m_rodando = true;
    bool iniciada = false;
    travaNavegacao(true);
    // Relabels Cancel as Fechar only if ac.iniciada has fired, so a request the run refuses before
    // starting leaves the screen ready for another try.
    auto fechar = [&] {
        if (iniciada) {
            labelesc->hide();
            btncancel->setText(QStringLiteral("Fechar"));
        }
    };
    // Runs on every exit from this method. It clears m_rodando so closeEvent can close, and it
    // unlocks navigation.
    AoSair guarda{[&] {
        m_rodando = false;
        travaNavegacao(false);
        fechar();
    }};
    const rotina::Pedido escolhido = pedido();
    // Choices are saved before the run, so they are kept even if the run stops early.
    guardaEscolhas(escolhido);
    trabalho::Progresso p = trabalhoui::progresso();
    p.confereLivros = conferencialivros::achados;
    p.maximo = [&](int m) {
        // qMax keeps the range at least 0..1, so zero rows still gives a normal bar rather than a
        // 0..0 range.
        progresso->setRange(0, qMax(1, m));
        progresso->setValue(0);
    };
    p.feitos = [&](int f) {
        REG->setText(m_registro);
        // Clamped so a count above the announced maximum cannot push the bar past its range.
        progresso->setValue(qMin(f, progresso->maximum()));
    };
    p.etapa = [&](const QString& g) {
        LISTA->addItem(g);
        LISTA->setCurrentRow(LISTA->count() - 1);
    };
    p.parar = [&] { return processaPendentes(); };
    p.mensagem = [](const mensagens::Mensagem& m) { mensagens::mostra(m); };
    rotina::Acompanhamento ac;
    ac.iniciada = [&] {
        // Cleared when the run starts, so a stop left over from an earlier run or an earlier
        // opening does not end this one.
        Parar = false;
        iniciada = true;
        labelesc->show();
    };
    ac.lancando = [&] { btnok->setEnabled(false); };
    ac.foco = [&](rotina::Campo c) { (c == rotina::Campo::De ? de : ate)->setFocus(); };
    ac.posicao = [&](const rotina::Posicao& pos) { mostraRegistro(rotina::textoRegistro(pos), pos.linha == 0); };
    ac.concluida = [&](const trabalho::Resultado& r) {
        fechar();
        trabalhoui::mostraConferencia(r);
    };
    rotina::executa(m_dm, escolhido, p, ac);
    repaint();
}

void TFrmlancRotina::btncancelClick()
{
    // Cancel works in two steps: the first press asks the run to stop, and a press with Parar
    // already set closes the screen. Because Parar is static, a value left by an earlier opening
    // makes the first press close.
    if (Parar) {
        // In MDI, closing the subwindow removes its frame along with this widget.
        if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget()))
            s->close();
        else
            close();
        return;
    }
    Parar = true;
    btncancel->setText(QStringLiteral("Fechar"));
}

void TFrmlancRotina::keyPressEvent(QKeyEvent* e)
{
    // Esc follows the same two-step path as the Cancel button.
    if (e->key() == Qt::Key_Escape) {
        btncancelClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmlancRotina::closeEvent(QCloseEvent* e)
{
    // a run on the stack must end before the screen goes: ask it to stop
    if (m_rodando) {
        Parar = true;
        btncancel->setText(QStringLiteral("Fechar"));
        e->ignore();
        return;
    }
    // Connections are closed only once no run is on the stack.
    funcoes::FechaConexoes();
    QWidget::closeEvent(e);
}
