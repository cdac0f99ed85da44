/*
 * Provides the main window. It has a teal heading with shortcut buttons, a side bar of button
 * groups, an MDI area that holds one screen at a time, a menu bar and a right-click menu built
 * from the kEntradas table, and a four-panel status bar. Every entry calls executa, which sets the
 * report type and the headings. It then either runs the registered factory as a modal dialog or
 * opens its screen in the MDI area through ABRE, which first closes the current screen and gives
 * up if that screen refuses. Factories come from registraTela and are kept in m_fabricas, and
 * entries without one do nothing. setNavigationEnabled lets a screen in edit state lock every way
 * of leaving it.
 */
#include "principal.h"

#include "Calculadora.h"
#include "data/EsquemaAnual.h"
#include "data/Udados.h"
#include "platform/ui/GroupBar.h"
#include "platform/ui/Modal.h"
#include "reports/ui/Urelatorios.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// When muda is false, executa leaves both heading labels as they are.
struct Cabecalho {
    const char* principal;
    const char* subtitulo;
    bool muda;
};

// Heading and sub-heading each menu entry sets before its screen opens.
Cabecalho cabecalhoDe(Tela t)
{
    switch (t) {
    case Tela::PlanoContas: return {"Plano de Contas", "        Manutenção", true};
    case Tela::HistoricoPadrao: return {"Histórico Padrão", "        Manutenção", true};
    case Tela::ConfigIniciais:
    case Tela::InicialAutomatico: return {"Lançamentos Anuais Iniciais.", "", true};
    case Tela::InicialManual: return {"Lançamentos Anuais Iniciais Manutenção.", "", true};
    case Tela::LancRotina: return {"Lançamento Rotina", "", true};
    case Tela::Manutencao: return {"Manutenção do Diário", "           ", true};
    case Tela::LancAutomatico: return {"Lançamento Automático", "                       Efetuar Lançamento", true};
    case Tela::Incorpora: return {"Incorporar do Patrimônio", "", true};
    case Tela::Final: return {"Lançamentos Finais.", "", true};
    case Tela::Checagem: return {"Checagem do Diário", "", true};
    default: return {"", "", false};
    }
}

// These screens run as dialogs through modal(), so the screen open in the MDI area stays open
// underneath.
bool ehModal(Tela t)
{
    switch (t) {
    case Tela::TabelaEventos:
    case Tela::Incorpora:
    case Tela::RascunhoPeriodo:
    case Tela::RascunhoRegistro:
    case Tela::Diario:
    case Tela::Razao:
    case Tela::RazaoSistema:
    case Tela::Balancete:
    case Tela::ParamImp:
    case Tela::ConferenciaLivros:
        return true;
    default:
        return false;
    }
}

// The buttons are flat, auto-raised and in white bold text to sit on the teal heading.
QToolButton* botao(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("QToolButton { color: white; font-weight: bold; }"));
    return b;
}

} // namespace

// The result is ignored by the constructor, which calls this once per main window.
bool garanteColunaAutoma(data::Tdm& dm)
{
    return data::garanteColunaAutoma(dm.Conexao);
}

TFrmPrincipalDiario8::TFrmPrincipalDiario8(data::Tdm& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmPrincipalDiario8"));
    setWindowTitle(QStringLiteral("DIÁRIO / RAZÃO"));
    resize(800, 501);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The heading, bar and menus are built in this order because painel2 and barra must exist
    // before they are laid out. The menus connect to mdi, so they come after mdi is created.
    montaCabecalho();
    v->addWidget(painel2);
    auto* h = new QHBoxLayout;
    h->setSpacing(0);
    montaBarra();
    h->addWidget(barra);
    mdi = new QMdiArea(central);
    mdi->setObjectName(QStringLiteral("mdi"));
    h->addWidget(mdi, 1);
    v->addLayout(h, 1);
    setCentralWidget(central);
    montaMenus();
    montaStatus();
    setFocusPolicy(Qt::StrongFocus);

    // Screens reach the window through this pointer, and the destructor clears it only if it still
    // points here.
    NavigationHost::current = this;
    garanteColunaAutoma(m_dm);
}

TFrmPrincipalDiario8::~TFrmPrincipalDiario8()
{
    if (NavigationHost::current == this)
        NavigationHost::current = nullptr;
    // the screens are destroyed after the members: their going must not reach ajustaMnemonicos
    disconnect(mdi, nullptr, this, nullptr);
}

void TFrmPrincipalDiario8::montaCabecalho()
{
    painel2 = new QWidget(this);
    painel2->setObjectName(QStringLiteral("painel2"));
    painel2->setFixedHeight(41);
    painel2->setAutoFillBackground(true);
    painel2->setStyleSheet(QStringLiteral("#painel2 { background: #008080; border: 1px solid #004c4c; }"));
    auto* h = new QHBoxLayout(painel2);
    h->setContentsMargins(4, 0, 4, 0);
    Panel3 = new QWidget(painel2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    SpeedButton13 = botao(Panel3, QStringLiteral("SpeedButton13"), QStringLiteral("«"), QStringLiteral("Ocultar Botões de Atalho"));
    SpeedButton12 = botao(Panel3, QStringLiteral("SpeedButton12"), QStringLiteral("»"), QStringLiteral("Exibir Botões de Atalho"));
    // Only one of the hide and show arrows is visible at a time, and the two click handlers swap
    // them.
    SpeedButton12->hide();
    SpeedButton15 = botao(Panel3, QStringLiteral("SpeedButton15"), QStringLiteral("Calc"), QStringLiteral("Calculadora"));
    p3->addWidget(SpeedButton13);
    p3->addWidget(SpeedButton12);
    p3->addWidget(SpeedButton15);
    lblprincipal = new QLabel(QStringLiteral("Diário / Razão"), painel2);
    lblprincipal->setObjectName(QStringLiteral("lblprincipal"));
    lblprincipal->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: bold;"));
    lblsubtitulo = new QLabel(painel2);
    lblsubtitulo->setObjectName(QStringLiteral("lblsubtitulo"));
    lblsubtitulo->setAlignment(Qt::AlignCenter);
    lblsubtitulo->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: bold; font-style: italic;"));
    Panel1 = new QWidget(painel2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    btnfechar = botao(Panel1, QStringLiteral("btnfechar"), QStringLiteral("X"), QStringLiteral("Fechar"));
    p1->addWidget(btnfechar);
    h->addWidget(Panel3);
    h->addWidget(lblprincipal);
    h->addWidget(lblsubtitulo, 1);
    h->addWidget(Panel1);
    connect(SpeedButton13, &QToolButton::clicked, this, &TFrmPrincipalDiario8::SpeedButton13Click);
    connect(SpeedButton12, &QToolButton::clicked, this, &TFrmPrincipalDiario8::SpeedButton12Click);
    connect(SpeedButton15, &QToolButton::clicked, this, &TFrmPrincipalDiario8::SpeedButton15Click);
    connect(btnfechar, &QToolButton::clicked, this, &TFrmPrincipalDiario8::btnfecharClick);
}

void TFrmPrincipalDiario8::montaBarra()
{
    barra = new ui::GroupBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setFixedWidth(109);
    barra->setAttribute(Qt::WA_StyledBackground);
    barra->setStyleSheet(QStringLiteral("#barra { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #008080, stop:1 #006666); }"));
    struct B {
        const char* grupo;
        const char* legenda;
        const char* nome;
        Tela tela;
        bool oculto;
    };
    // The hidden button is still created, connected and recorded in botoesBarra, so it can be
    // shown later without rebuilding.
    const B botoes[] = {
        {"Esolvar", "Inconsistências", "btnInconsistencias", Tela::Inconsistencias, false},
        {"Plano Conta", "Plano Contas", "btnPlanoContas", Tela::PlanoContas, false},
        {"Plano Conta", "Hist. Padrão", "btnHistPadrao", Tela::HistoricoPadrao, true},
        {"Lanç. Inicial", "Config. Inicial", "btnConfigInicial", Tela::ConfigIniciais, false},
        {"Lanç. Inicial", "Automático", "btnAutomatico", Tela::InicialAutomatico, false},
        {"Lanç. Inicial", "Manutenção", "btnInicialManutencao", Tela::InicialManual, false},
        {"Lanç. Rotina", "Lanç. Diários", "btnLancDiarios", Tela::LancRotina, false},
        {"Lanç. Rotina", "Manutenção", "btnManutencao", Tela::Manutencao, false},
        {"Lanç. Final", "Lanç. Final", "btnLancFinal", Tela::Final, false},
    };
    // Groups appear in the order first named. The second "Plano Conta" row reuses the index
    // returned for the first one.
    QMap<QString, int> grupos;
    for (const B& b : botoes) {
        const QString g = QString::fromUtf8(b.grupo);
        if (!grupos.contains(g))
            grupos[g] = barra->addGroup(g);
        QToolButton* btn = barra->addButton(grupos[g], QString::fromUtf8(b.legenda), QString::fromLatin1(b.nome));
        btn->setVisible(!b.oculto);
        const Tela t = b.tela;
        connect(btn, &QToolButton::clicked, this, [this, t] { executa(t); });
        botoesBarra[t] = btn;
    }
}

namespace {

// One line per screen entry, for the main menu and the right-click menu.
// Groups are submenu captions, "/" between levels; "" is the menu itself.
struct EntradaMenu {
    Tela tela;
    const char* grupoMenu;
    const char* legendaMenu;
    bool ocultaNoMenu;
    const char* grupoPopup;   // nullptr: not on the right-click menu
    const char* legendaPopup;
};

// Rows with the same group text, padding spaces included, share one submenu, so a group must be
// spelled identically in every row. "&" marks the mnemonic letter.
const EntradaMenu kEntradas[] = {
    {Tela::PlanoContas, "", "&Plano de Contas ", false, "", "Plano de Contas"},
    {Tela::HistoricoPadrao, "", "&Histórico Padrão  ", true, "", "Histórico Padrão"},
    {Tela::ConfigIniciais, "Lançamento I&nicial    ", "Configurações Iniciais", false, nullptr, nullptr},
    {Tela::InicialAutomatico, "Lançamento I&nicial    ", "Automático ( Lançamentos Iniciais )", false, "Lançamento Inicial", "Automático ( Lançamentos Iniciais )"},
    {Tela::InicialManual, "Lançamento I&nicial    ", "Manual  ( Manutenção de Lanc. Iniciais )", false, "Lançamento Inicial", "Manual  ( Manutenção de Lanc. Iniciais )"},
    {Tela::TabelaEventos, "Lançamento I&nicial    ", "Tabela de eventos", false, nullptr, nullptr},
    {Tela::LancRotina, "Lançamento &Rotina    ", "Efetuar Lançamento", false, "Lançamento Rotina", "Efetuar Lançamento"},
    {Tela::Manutencao, "Lançamento &Rotina    ", "Manutenção", false, "Lançamento Rotina", "Manutenção"},
    {Tela::LancAutomatico, "Lançamento &Rotina    ", "Lançar Automático", true, "Lançamento Rotina", "Lançar Automático"},
    {Tela::Incorpora, "Lançamento &Rotina    ", "Incorpora Patrimônio", true, "Lançamento Rotina", "Incorpora Patrimônio"},
    {Tela::Final, "Lançamento &Final    ", "Final", false, "Lançamento Final", "Final"},
    {Tela::Checagem, "Lançamento &Final    ", "Checagem", true, "Lançamento Final", "Checagem"},
    {Tela::ConferenciaLivros, "Lançamento &Final    ", "Conferência dos Livros", false, "Lançamento Final", "Conferência dos Livros"},
    {Tela::Execucoes, "Lançamento &Final    ", "Execuções", false, "Lançamento Final", "Execuções"},
    {Tela::RascunhoPeriodo, "I&mpressão     /Rascunho", "Por Periodo", false, "Impressão/Rascunho", "Por Periodo"},
    {Tela::RascunhoRegistro, "I&mpressão     /Rascunho", "Por Registro", false, "Impressão/Rascunho", "Por Registro"},
    {Tela::Diario, "I&mpressão     ", "Diário", false, "Impressão", "Diário"},
    {Tela::Razao, "I&mpressão     ", "Razão", false, "Impressão", "Razão"},
    {Tela::RazaoSistema, "I&mpressão     ", "Razão por Sistema", true, "Impressão", "Razão por Sistema"},
    {Tela::Balancete, "I&mpressão     ", "Balancete Consolidado Sintético", false, nullptr, nullptr},
    {Tela::ParamImp, "I&mpressão     ", "&Impressão", false, nullptr, nullptr},
};

// Submenus of a menu bar or menu, created in the order they are first named.
template <class Raiz>
class Submenus {
public:
    explicit Submenus(Raiz* raiz) : m_raiz(raiz) {}
    // The widget to add an entry to: the root for "", else the submenu.
    QWidget* de(const QString& grupo)
    {
        // For "I&mpressão     /Rascunho", the parent "I&mpressão     " is made first by recursion
        // and "Rascunho" is added inside it. Because the Rascunho rows come first in kEntradas,
        // that submenu sits above "Diário" in the menu.
        if (grupo.isEmpty())
            return m_raiz;
        if (QMenu* m = m_feitos.value(grupo))
            return m;
        const int barra = grupo.lastIndexOf(QLatin1Char('/'));
        QWidget* pai = barra < 0 ? static_cast<QWidget*>(m_raiz) : de(grupo.left(barra));
        const QString legenda = grupo.mid(barra + 1);
        // A top-level group is added straight to the root, since both QMenuBar and QMenu provide
        // addMenu.
        QMenu* m = barra < 0 ? m_raiz->addMenu(legenda) : static_cast<QMenu*>(pai)->addMenu(legenda);
        m_feitos.insert(grupo, m);
        return m;
    }
private:
    Raiz* m_raiz;
    QMap<QString, QMenu*> m_feitos;
};

} // namespace

// The action belongs to the menu it was added to, and a hidden action still exists, so it can be
// shown later.
QAction* TFrmPrincipalDiario8::item(QWidget* menu, const QString& caption, Tela t, bool hidden)
{
    auto* a = new QAction(caption, menu);
    menu->addAction(a);
    a->setVisible(!hidden);
    connect(a, &QAction::triggered, this, [this, t] { executa(t); });
    return a;
}

void TFrmPrincipalDiario8::montaMenus()
{
    QMenuBar* m = menuBar();
    m->setObjectName(QStringLiteral("menu"));
    // the right-click menu offers every entry, the hidden ones included
    popprin = new QMenu(this);
    popprin->setObjectName(QStringLiteral("popprin"));
    Submenus<QMenuBar> barra(m);
    Submenus<QMenu> popup(popprin);
    for (const EntradaMenu& e : kEntradas) {
        // itensMenu keeps every entry's action, the hidden ones included.
        itensMenu[e.tela] = item(barra.de(QString::fromUtf8(e.grupoMenu)), QString::fromUtf8(e.legendaMenu), e.tela, e.ocultaNoMenu);
        if (e.grupoPopup)
            itensPopup[e.tela] = item(popup.de(QString::fromUtf8(e.grupoPopup)), QString::fromUtf8(e.legendaPopup), e.tela);
    }
    itemSair = m->addAction(QStringLiteral("&Sair  "));
    connect(itemSair, &QAction::triggered, this, &QWidget::close);
    // The "?" entry has no handler connected.
    m->addAction(QStringLiteral("?"));
    acoesNavegacao = m->actions(); // the bar's own entries, before any MDI child adds its controls
    // The original captions are kept so that ajustaMnemonicos can restore them after removing an
    // ampersand.
    for (QAction* a : m->actions())
        legendasBarra.insert(a, a->text());
    connect(mdi, &QMdiArea::subWindowActivated, this, &TFrmPrincipalDiario8::ajustaMnemonicos);

    popprin->addSeparator();
    QAction* sair = popprin->addAction(QStringLiteral("Sair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    popprin->addSeparator();
    // The right-click menu's actions, submenu entries and separators included, join the set that
    // setNavigationEnabled switches.
    acoesNavegacao += popprin->actions();
}

// This runs on each change of active screen. Any bar caption whose Alt key clashes with a button
// on the screen loses its mnemonic, and every other caption gets its original back. For example, a
// screen button "&Salvar" takes Alt+S, so "&Sair  " shows as "Sair  " until another screen is
// active. A caption without a mnemonic never matches, because empty sequences are never collected.
void TFrmPrincipalDiario8::ajustaMnemonicos()
{
    QSet<QKeySequence> daTela;
    if (QMdiSubWindow* s = mdi->activeSubWindow(); s && s->widget())
        for (const QAbstractButton* b : s->widget()->findChildren<QAbstractButton*>())
            if (const QKeySequence k = QKeySequence::mnemonic(b->text()); !k.isEmpty())
                daTela.insert(k);
    for (auto it = legendasBarra.cbegin(); it != legendasBarra.cend(); ++it) {
        QString legenda = it.value();
        if (daTela.contains(QKeySequence::mnemonic(legenda)))
            legenda.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString()); // "&&" stays a literal ampersand
        // Setting the text only when it differs avoids needless relayout of the bar.
        if (it.key()->text() != legenda)
            it.key()->setText(legenda);
    }
}

void TFrmPrincipalDiario8::montaStatus()
{
    for (int i = 0; i < 4; ++i) {
        painelStatus[i] = new QLabel(this);
        painelStatus[i]->setObjectName(QStringLiteral("painelStatus%1").arg(i + 1));
        painelStatus[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only the second panel stretches, and it holds the client name.
        statusBar()->addWidget(painelStatus[i], i == 1 ? 1 : 0);
    }
    // The date is set once at construction and is not updated while the program runs.
    painelStatus[0]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void TFrmPrincipalDiario8::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The title and client panels are filled on the first show only.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // the build of the running program stands for the suite's update stamp
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (exe.exists())
        setWindowTitle(QStringLiteral("KVIR 8.0 - MODULO DIÁRIO/RAZÃO - Atualizado dia ")
                       + exe.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" - Versão: ")
                       + funcoes::VersaoSistema());
    // The client query is reopened to read current data and closed again once the name is taken.
    m_dm.qrCliente.close();
    m_dm.qrCliente.open();
    painelStatus[1]->setText(m_dm.qrCliente.text(QStringLiteral("clnt1")));
    m_dm.qrCliente.close();
    painelStatus[3]->setText(QStringLiteral("Versão: ") + funcoes::VersaoSistema());
}

// With no active subwindow, for example while another window has focus, the last one is used. A
// hidden subwindow counts as no screen.
QWidget* TFrmPrincipalDiario8::telaAtiva() const
{
    QMdiSubWindow* s = mdi->activeSubWindow();
    if (!s)
        s = mdi->subWindowList().isEmpty() ? nullptr : mdi->subWindowList().last();
    return s && s->isVisible() ? s->widget() : nullptr;
}

QWidget* TFrmPrincipalDiario8::ABRE(const Fabrica& fabrica)
{
    if (QWidget* atual = telaAtiva()) {
        QPointer<QMdiSubWindow> s = qobject_cast<QMdiSubWindow*>(atual->parentWidget());
        // With WA_DeleteOnClose, close would only schedule deletion. Deleting now removes the old
        // screen before the new one is built, and the QPointer turns the delete into a no-op if it
        // is already gone.
        if (!s->close())
            return atual; // the screen refused (kept editing)
        delete s;
    }
    // Repaints stay off while the screen is built and maximised. They are switched back on before
    // a factory exception is rethrown.
    setUpdatesEnabled(false);
    QWidget* tela = nullptr;
    try {
        tela = fabrica(mdi);
        // framed as the program's own screen: no toolkit icon or window buttons
        QMdiSubWindow* s = mdi->addSubWindow(tela, Qt::SubWindow | Qt::FramelessWindowHint);
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->showMaximized();
        // m_tela holds the most recently opened screen.
        m_tela = tela;
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    return tela;
}

// The factory receives the main window as parent, and unique_ptr destroys the result afterwards. A
// widget that is not a QDialog is made and destroyed without being shown.
void TFrmPrincipalDiario8::modal(Tela t)
{
    const auto it = m_fabricas.constFind(t);
    if (it == m_fabricas.constEnd())
        return;
    std::unique_ptr<QWidget> d(it.value()(this));
    if (auto* dlg = qobject_cast<QDialog*>(d.get()))
        ui::Modal::exec(*dlg);
}

void TFrmPrincipalDiario8::executa(Tela t)
{
    // TipoRelatorio is set before the factory runs, so the shared report screen reads it when it
    // is created. It is set even when no factory is registered.
    switch (t) {
    case Tela::RascunhoPeriodo: TipoRelatorio = QStringLiteral("RASCUNHO PERIODO"); break;
    case Tela::RascunhoRegistro: TipoRelatorio = QStringLiteral("RASCUNHO REGISTRO"); break;
    case Tela::Diario: TipoRelatorio = QStringLiteral("DIARIO"); break;
    default: break;
    }
    const auto it = m_fabricas.constFind(t);
    if (it == m_fabricas.constEnd())
        return; // the screen does not exist yet
    const Cabecalho c = cabecalhoDe(t);
    // The headings change for modal screens too, and stay changed after the dialog closes.
    if (c.muda) {
        lblprincipal->setText(QString::fromUtf8(c.principal));
        lblsubtitulo->setText(QString::fromUtf8(c.subtitulo));
    }
    if (ehModal(t))
        return modal(t);
    ABRE(it.value());
}

// The connections are closed first. Then the open screen is closed and the heading reset, or, with
// no screen open, the whole window is closed.
void TFrmPrincipalDiario8::btnfecharClick()
{
    funcoes::FechaConexoes();
    if (QWidget* atual = telaAtiva()) {
        QPointer<QMdiSubWindow> s = qobject_cast<QMdiSubWindow*>(atual->parentWidget());
        if (!s->close())
            return; // the screen refused (kept editing)
        delete s;
        lblprincipal->setText(QStringLiteral("Diário/Razão"));
        lblsubtitulo->clear();
        return;
    }
    close();
}

void TFrmPrincipalDiario8::SpeedButton13Click()
{
    barra->hide();
    SpeedButton13->hide();
    SpeedButton12->show();
}

void TFrmPrincipalDiario8::SpeedButton12Click()
{
    barra->show();
    SpeedButton12->hide();
    SpeedButton13->show();
}

// Because the main window is the parent, closeEvent finds the calculator as a direct child.
void TFrmPrincipalDiario8::SpeedButton15Click() { TCalculadora::mostra(this); }

void TFrmPrincipalDiario8::closeEvent(QCloseEvent* e)
{
    // The calculator is closed only when the base handler leaves the close accepted.
    QMainWindow::closeEvent(e);
    // a calculator left open would keep the program, and its database, running
    if (e->isAccepted())
        if (auto* calc = findChild<TCalculadora*>(QString(), Qt::FindDirectChildrenOnly))
            calc->close();
}

void TFrmPrincipalDiario8::keyPressEvent(QKeyEvent* e)
{
    // Only an Escape reaching the window itself closes the current screen, so a focused screen's
    // own Escape handling is untouched.
    if (e->key() == Qt::Key_Escape && QApplication::focusWidget() == this) {
        btnfecharClick();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TFrmPrincipalDiario8::contextMenuEvent(QContextMenuEvent* e)
{
    // While navigation is locked, a right click shows nothing.
    if (m_navegacao)
        popprin->exec(e->globalPos());
}

// The action list was taken before any screen added its own controls, so the active screen's
// actions stay enabled. Locking covers the menus, the heading buttons, the group headers and the
// bar buttons.
void TFrmPrincipalDiario8::setNavigationEnabled(bool enabled)
{
    m_navegacao = enabled;
    for (QAction* a : std::as_const(acoesNavegacao))
        a->setEnabled(enabled);
    for (QToolButton* b : {SpeedButton12, SpeedButton13, SpeedButton15, btnfechar})
        b->setEnabled(enabled);
    for (int g = 0; g < barra->groupCount(); ++g)
        barra->header(g)->setEnabled(enabled);
    for (QToolButton* b : botoesBarra)
        b->setEnabled(enabled);
}
