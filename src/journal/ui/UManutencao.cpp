/*
 * Builds the journal maintenance screen: a filter panel, a grid over the data module's shared
 * journal dataset `cdscondia`, a totals footer and buttons that add, change and delete lines
 * through the entry edit dialog. `BTFILTRAClick` turns the filter widgets into a
 * `filtrodiario::Filtro` and then into conditions. It reopens `cdscondia` with the resulting
 * command and keeps the totals command, so `atualizaTotais` can rerun it after a line is added,
 * changed or deleted. One-time setup runs in `showEvent` on first show, so `mostraLinha` must be
 * called after the screen is shown, as `abreNaLinha` does. Because `cdscondia` is shared with
 * other screens, `abreNaLinha` saves its command text and puts it back when its window closes.
 */
#include "UManutencao.h"

#include "journal/JournalFilter.h"
#include "journal/JournalTotals.h"
#include "journal/ManualEntry.h"
#include "journal/TabelaManutencao.h"
#include "UInsereManut.h"
#include "journal/Vinculos.h"
#include "catalogs/ui/LocalizaVinculo.h"
#include "catalogs/ui/Ulocalizabalco.h"
#include "common/ui/funcoes.h"
#include "data/Udados.h"
#include "common/ui/MostraMensagens.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/report/Tabela.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QDialog>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace manutencao {

// Picks the foreground from the first character of the account: '1' black, '2' dark green, '3' and
// '6' blue, '4' teal, '5' red; any other or empty account gives no colour, so the grid's default
// is kept. The background alternates on `recNo`: odd numbers get EFEFE6, the same as the grid's
// palette base, and even numbers get F7F7EF.
QVariant corLinha(const QString& balco, int recNo, int role)
{
    if (role == Qt::ForegroundRole) {
        // An empty account is mapped to 0, which falls to the default branch instead of reading
        // index 0 of an empty string.
        switch (balco.isEmpty() ? 0 : balco[0].unicode()) {
        case '1': return QColor(Qt::black);
        case '2': return QColor(0x00, 0x80, 0x00);
        case '3':
        case '6': return QColor(Qt::blue);
        case '4': return QColor(0x00, 0x80, 0x80);
        case '5': return QColor(Qt::red);
        default: return QVariant();
        }
    }
    if (role == Qt::BackgroundRole)
        return recNo % 2 ? QColor(0xEF, 0xEF, 0xE6) : QColor(0xF7, 0xF7, 0xEF);
    return QVariant();
}

} // namespace manutencao

namespace {

// Three-character editor for group and code filters; the caller passes a width measured on "WWW",
// so any three characters fit.
QLineEdit* editCurto(QWidget* parent, const char* name, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(3);
    e->setFixedWidth(width);
    return e;
}

// Fields, titles and widths of the grid's columns; a width of 0 fits the sample.
struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
    // Text whose rendered width sets the column's minimum; an empty sample leaves only the title
    // to measure.
    const char* amostra;
};
// The order must match the fields handed to the grid, because `montaGrade` sizes column i from
// entry i of this table.
const Coluna kColunas[] = {
    {"SEQ", "REG", 27, "9999999"},
    {"UG", "ENTIDADE", 54, "999"},
    {"BALCO", "CONTA", 0, "99999.99.99.99"},
    {"TITCO", "TITULO DA CONTA", 240, ""},
    {"DATAE", "DATA", 75, "99/99/9999"},
    {"NDOC", "NDOC", 49, ""},
    {"DEBIT", "DEBITO", 81, "999.999.999.999,99"},
    {"CREDI", "CREDITO", 82, "999.999.999.999,99"},
    {"EVENTO", "EVENTO", 0, "9999999999"},
    {"GRUPO", "GRUPO", 0, "9999"},
    {"VINGRUPO", "VINGRUPO", 0, ""},
    {"VINCODIGO", "VINCODIGO", 0, ""},
    {"DISCRI", "DISCRI", 0, ""},
};

} // namespace

Tfrmmanutencao::Tfrmmanutencao(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmmanutencao"));
    setWindowTitle(QStringLiteral("Manutenção do Diário"));
    resize(800, 560);
    auto* v = new QVBoxLayout(this);
    btnincluir = ui::pushButton(this, "btnincluir", QStringLiteral("&Incluir"), QStringLiteral("Novo Codigo Patrimonial"));
    btnAlterar = ui::pushButton(this, "btnAlterar", QStringLiteral("&Alterar"), QStringLiteral("Alterar Codigo Patrimonial"));
    btnExcluir = ui::pushButton(this, "btnExcluir", QStringLiteral("&Eliminar"), QStringLiteral("Eliminar Codigo Patrimonial"));
    v->addLayout(ui::buttonRow({btnincluir, btnAlterar, btnExcluir}, false));

    auto* filtros = new QFrame(this);
    filtros->setFrameShape(QFrame::StyledPanel);
    auto* fv = new QVBoxLayout(filtros);
    fv->addWidget(ui::heading(filtros, QStringLiteral("FILTROS")));
    auto* g = new QGridLayout;
    fv->addLayout(g);
    EDITBALCO = new ui::MaskEdit(filtros);
    EDITBALCO->setObjectName(QStringLiteral("EDITBALCO"));
    EDITBALCO->setEditMask(QStringLiteral("!99999.99.99.99;0;_"));
    // Wide enough to show the whole masked account plus room for the frame and cursor.
    EDITBALCO->setMinimumWidth(EDITBALCO->fontMetrics().horizontalAdvance(QStringLiteral("99999.99.99.99")) + 16);
    BTNBALCO = ui::lookupButton(filtros, "BTNBALCO", QString());
    ComboFiltro = new QComboBox(filtros);
    ComboFiltro->setObjectName(QStringLiteral("ComboFiltro"));
    ComboFiltro->setMaxVisibleItems(22);
    ComboFiltro->setMinimumContentsLength(20); // the list opens wider; the screen fits 800 x 600
    ComboFiltro->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CbEntidade = new QComboBox(filtros);
    CbEntidade->setObjectName(QStringLiteral("CbEntidade"));
    CbEntidade->setMinimumContentsLength(16);
    CbEntidade->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* conta = new QHBoxLayout;
    conta->addWidget(EDITBALCO);
    conta->addWidget(BTNBALCO);
    g->addWidget(new QLabel(QStringLiteral("CONTA"), filtros), 0, 0);
    g->addLayout(conta, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("TIPO DE LANÇAMENTO"), filtros), 0, 1);
    g->addWidget(ComboFiltro, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("ENTIDADE"), filtros), 0, 2);
    g->addWidget(CbEntidade, 1, 2);

    // Fits the three characters allowed by `editCurto`, plus 12 pixels of margin.
    const int curto = fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12;
    auto* vinculo = new QGroupBox(QStringLiteral("COD. APLIC.(VINCULO)"), filtros);
    auto* vh = new QHBoxLayout(vinculo);
    EDVINGRUPO = editCurto(vinculo, "EDVINGRUPO", curto);
    EDVINCODIGO = editCurto(vinculo, "EDVINCODIGO", curto);
    btnconsultaPre = ui::lookupButton(vinculo, "btnconsultaPre", QStringLiteral("Consulta tabela de Vinculos"));
    vh->addWidget(EDVINGRUPO);
    vh->addWidget(EDVINCODIGO);
    vh->addWidget(btnconsultaPre);
    auto* fonte = new QGroupBox(QStringLiteral("FONTE RECURSO"), filtros);
    auto* fh = new QHBoxLayout(fonte);
    EDFONGRUPO = editCurto(fonte, "EDFONGRUPO", curto);
    EDFONCODIGO = editCurto(fonte, "EDFONCODIGO", curto);
    fh->addWidget(EDFONGRUPO);
    fh->addWidget(EDFONCODIGO);
    auto* periodo = new QGroupBox(QStringLiteral("PERIODO"), filtros);
    auto* ph = new QHBoxLayout(periodo);
    ui::addPeriod(ph, periodo, de, ate);
    BTFILTRA = ui::pushButton(filtros, "BTFILTRA", QStringLiteral("FILTRAR"));
    BitBtn3 = ui::pushButton(filtros, "BitBtn3", QStringLiteral("TIRAR FILTRO"));
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(vinculo);
    linha2->addWidget(fonte);
    linha2->addWidget(periodo);
    linha2->addStretch(1);
    auto* botoesFiltro = new QVBoxLayout;
    botoesFiltro->addWidget(BTFILTRA);
    botoesFiltro->addWidget(BitBtn3);
    btnPlanilha = ui::pushButton(filtros, "btnPlanilha", QStringLiteral("Planilha (tabela)"), QStringLiteral("Grava as linhas da grade numa planilha"));
    botoesFiltro->addWidget(btnPlanilha);
    linha2->addLayout(botoesFiltro);
    // The second row spans four grid columns; column 3 takes the spare width, so the account,
    // event and entity filters stay compact on the left.
    g->addLayout(linha2, 2, 0, 1, 4);
    g->setColumnStretch(3, 1);
    v->addWidget(filtros);

    painelAviso = new QLabel(QStringLiteral("\"ATENÇÃO\" - Lançamentos iniciais não devem ser feitos aqui !!! ( E sim em \"Lançamentos Iniciais\" - \"Manual\")"), this);
    painelAviso->setObjectName(QStringLiteral("painelAviso"));
    painelAviso->setAlignment(Qt::AlignCenter);
    painelAviso->setWordWrap(true);
    painelAviso->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(painelAviso);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // colours through the palette: a style sheet on the grid would slow every cell's painting
    QPalette cores = DBGrid1->palette();
    cores.setColor(QPalette::Base, QColor(0xEF, 0xEF, 0xE6));
    cores.setColor(QPalette::Highlight, QColor(0xF7, 0xDE, 0x9C));
    cores.setColor(QPalette::HighlightedText, Qt::black);
    DBGrid1->setPalette(cores);
    DBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #008080; color: white; }"));
    v->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    painelTotais = new QFrame(this);
    painelTotais->setObjectName(QStringLiteral("painelTotais"));
    auto* th = new QHBoxLayout(painelTotais);
    th->setContentsMargins(0, 0, 0, 0);
    // Adds a caption and a sunken, right-aligned value label to the totals panel and returns the
    // value label, so `mostraTotais` can fill it.
    const auto total = [this, th](const QString& rotulo, const char* nome) {
        th->addWidget(new QLabel(rotulo, painelTotais));
        auto* l = new QLabel(painelTotais);
        l->setObjectName(QString::fromLatin1(nome));
        // grows with its figure; room for hundreds of millions at least
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("999.999.999,99")) + 8);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        th->addWidget(l);
        return l;
    };
    lblCredito = total(QStringLiteral("CREDITO"), "lblCredito");
    lblDebito = total(QStringLiteral("DEBITO"), "lblDebito");
    lblSaldo = total(QStringLiteral("SALDO"), "lblSaldo");
    // Stays hidden until a filter yields a totals command; `atualizaTotais` relies on this hidden
    // state.
    painelTotais->hide();
    rodape->addWidget(painelTotais);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    rodape->addLayout(ui::buttonRow({btnok, btncancel}, true), 1);
    v->addLayout(rodape);
    btnok->setEnabled(false);
    btncancel->setEnabled(false);

    montaGrade();
    // Index 0 of this list is read as "no event" by `BTFILTRAClick`, which only filters on the
    // event when `currentIndex()` is above 0.
    ComboFiltro->addItems(filtrodiario::itensEventos(m_dm.Conexao_TABELA_EVENTOS));
    // These editors get Enter (run the filter) and Up/Down (move focus) through `eventFilter`;
    // leaving the two vinculo editors also checks the code typed.
    for (QWidget* w : {static_cast<QWidget*>(EDVINGRUPO), static_cast<QWidget*>(EDVINCODIGO), static_cast<QWidget*>(EDITBALCO),
                       static_cast<QWidget*>(EDFONGRUPO), static_cast<QWidget*>(EDFONCODIGO)})
        w->installEventFilter(this);

    connect(BTFILTRA, &QPushButton::clicked, this, &Tfrmmanutencao::BTFILTRAClick);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrmmanutencao::BitBtn3Click);
    connect(btnPlanilha, &QPushButton::clicked, this, &Tfrmmanutencao::btnPlanilhaClick);
    connect(BTNBALCO, &QToolButton::clicked, this, &Tfrmmanutencao::BTNBALCOClick);
    connect(btnconsultaPre, &QToolButton::clicked, this, &Tfrmmanutencao::btnconsultaPreClick);
    connect(btnincluir, &QPushButton::clicked, this, &Tfrmmanutencao::btnincluirClick);
    connect(btnAlterar, &QPushButton::clicked, this, &Tfrmmanutencao::btnAlterarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrmmanutencao::btnExcluirClick);
    // Activating a record does the same as pressing Alterar, including its refusal for initial
    // entries.
    connect(DBGrid1, &ui::DBGrid::recordActivated, btnAlterar, &QPushButton::click);
    // the line reached from a report or a finding is one key from its edit dialog
    connect(DBGrid1, &ui::DBGrid::enterPressed, btnAlterar, &QPushButton::click);
}

// Clears the event, entity, vinculo and source filters, so only the account and a one-day period
// apply; `de` and `ate` both get the same date. `BTFILTRAClick` may stop early with a message, for
// example when no filter is left. In that case the search below runs on whatever the journal still
// holds.
bool Tfrmmanutencao::mostraLinha(const QString& balco, const QDate& data, qint64 sequencia)
{
    ComboFiltro->setCurrentIndex(0);
    CbEntidade->setCurrentIndex(0);
    for (QLineEdit* e : {EDVINGRUPO, EDVINCODIGO, EDFONGRUPO, EDFONCODIGO})
        e->clear();
    EDITBALCO->setValue(balco);
    const QString dia = data.toString(QStringLiteral("dd/MM/yyyy"));
    de->setValue(dia);
    ate->setValue(dia);
    BTFILTRAClick();
    // Returns false when the journal is closed or no row has that sequence; the sequence is
    // compared as a double.
    const bool achou = m_dm.cdscondia.isActive() && m_dm.cdscondia.locate(QStringLiteral("SEQUENCIA"), double(sequencia));
    DBGrid1->setFocus();
    return achou;
}

void Tfrmmanutencao::abreNaLinha(data::Tdm& dm, const QString& balco, const QDate& data, qint64 sequencia, QWidget* parent)
{
    // the window borrows the data module's journal: whoever showed it before
    // (the maintenance screen) gets its own selection back afterwards
    db::ClientDataSet& diario = dm.cdscondia;
    // An empty string means the journal was closed before, so the guard only closes it again.
    const QString selecaoAnterior = diario.isActive() ? diario.commandText : QString();
    // Declared before the dialog, so it is destroyed after it: the journal is restored once the
    // window and its screen are gone, including when an exception leaves this function.
    const auto devolve = qScopeGuard([&diario, selecaoAnterior] {
        diario.close();
        if (selecaoAnterior.isEmpty())
            return;
        diario.commandText = selecaoAnterior;
        try {
            // Reopens the journal with the selection it had before this window opened.
            diario.open();
        } catch (const db::DbError&) {
            diario.close(); // an empty grid rather than someone else's lines
        }
    });
    QDialog janela(parent);
    janela.setObjectName(QStringLiteral("ManutencaoNaLinha"));
    janela.setWindowTitle(QStringLiteral("Manutenção do Diário"));
    auto* v = new QVBoxLayout(&janela);
    v->setContentsMargins(0, 0, 0, 0);
    // A child of the dialog, so it is destroyed with the dialog when this function returns.
    auto* tela = new Tfrmmanutencao(dm, &janela);
    v->addWidget(tela);
    janela.resize(tela->size());
    janela.show(); // the screen sets itself up when first shown, before the filter
    tela->mostraLinha(balco, data, sequencia);
    // once the window is up, the grid holds the keys: Enter edits the line (not the dialog's first button)
    QTimer::singleShot(0, tela, [tela] {
        tela->window()->activateWindow();
        tela->DBGrid1->setFocus();
    });
    // Blocks until the window closes; then the dialog is destroyed and the guard above restores
    // the journal.
    ui::Modal::exec(janela);
}

// Returns the first `Tfrmmanutencao` named "frmmanutencao" found among all the application's
// widgets, whatever its parent. Otherwise it creates one under `dono` and leaves it hidden, so the
// one-time setup in `showEvent` waits until the first show.
Tfrmmanutencao* Tfrmmanutencao::criaSemMostrar(data::Tdm& dm, QWidget* dono)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* tela = qobject_cast<Tfrmmanutencao*>(w); tela && tela->objectName() == QLatin1String("frmmanutencao"))
            return tela;
    auto* tela = new Tfrmmanutencao(dm, dono);
    tela->hide();
    return tela;
}

void Tfrmmanutencao::montaGrade()
{
    QStringList campos, titulos;
    for (const Coluna& c : kColunas) {
        campos << QString::fromLatin1(c.campo);
        titulos << QString::fromLatin1(c.titulo);
    }
    // The column order comes from `kColunas`, which the width lambda below relies on.
    DBGrid1->setDataSet(&m_dm.cdscondia, campos, titulos);
    db::ClientDataSet& ds = m_dm.cdscondia;
    // The BALCO index is looked up on every call, so the hook still works after the journal is
    // reopened with another column set. A missing BALCO column gives an empty account and no text
    // colour. `rec + 1` makes the stripe parity count from 1.
    DBGrid1->setStyleHook([&ds](int rec, const db::Field&, int role) -> QVariant {
        if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return QVariant();
        const int balco = ds.fieldIndex(QStringLiteral("BALCO"));
        return manutencao::corLinha(balco < 0 ? QString() : ds.valueAt(rec, balco).toString(), rec + 1, role);
    });
    // widths survive every reopening of the journal
    const auto larguras = [this] {
        const QFontMetrics fm = DBGrid1->fontMetrics();
        QHeaderView* h = DBGrid1->horizontalHeader();
        h->setStretchLastSection(true);
        for (int i = 0; i < int(std::size(kColunas)) && i < h->count(); ++i) {
            const Coluna& c = kColunas[i];
            const int cabe = std::max(fm.horizontalAdvance(QString::fromLatin1(c.titulo)), fm.horizontalAdvance(QString::fromLatin1(c.amostra))) + 14;
            DBGrid1->setColumnWidth(i, std::max(c.largura, cabe));
        }
    };
    // Reopening the journal resets the model and with it the column widths, so they are applied
    // again on each reset.
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this, larguras);
    larguras();
}

void Tfrmmanutencao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show runs the setup below; later shows, for example after a restore, leave
    // the filters as they are.
    if (m_mostrada)
        return;
    m_mostrada = true;
    lancmanual::descarta(m_dm);
    // Disables the screen's editors first; the filter widgets listed next are then enabled again
    // with a white base.
    funcoes::DesabilitaEdicao(this);
    for (QWidget* w : std::initializer_list<QWidget*>{BTNBALCO, EDITBALCO, EDVINGRUPO, EDVINCODIGO, btnconsultaPre, ComboFiltro, EDFONGRUPO,
                                                      EDFONCODIGO, de, ate, CbEntidade}) {
        w->setEnabled(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Qt::white);
        w->setPalette(p);
    }
    if (!m_dm.cdsConpla.isActive())
        m_dm.cdsConpla.open(); // the titles of the grid's accounts
    // The entity list is read from the database on first show and starts on its first item.
    CbEntidade->clear();
    CbEntidade->addItems(filtrodiario::itensEntidades(m_dm.Conexao));
    CbEntidade->setCurrentIndex(0);
}

bool Tfrmmanutencao::eventFilter(QObject* o, QEvent* e)
{
    // Enter in a filter editor runs the filter and Up/Down move focus; these keys are consumed, so
    // the editor never receives them.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BTFILTRA->click();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            focusNextPrevChild(key == Qt::Key_Down);
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && (o == EDVINGRUPO || o == EDVINCODIGO)) {
        // Focus lost to another window or to a popup, such as an open combo list, does not check
        // the vinculo, so the look-up dialog does not open for it.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            saidaVinculo(static_cast<QLineEdit*>(o));
    }
    return QWidget::eventFilter(o, e);
}

// An empty editor is left alone. The group editor checks that the group exists; the code editor
// checks the group and code together. When the check fails, the look-up opens, and accepting it
// fills both editors and runs the filter.
void Tfrmmanutencao::saidaVinculo(QLineEdit* edit)
{
    if (edit->text().trimmed().isEmpty())
        return;
    const bool existe = edit == EDVINGRUPO ? vinculos::nomeGrupo(m_dm.Conexao, EDVINGRUPO->text()).has_value()
                                           : vinculos::nomeCodigo(m_dm.Conexao, EDVINGRUPO->text(), EDVINCODIGO->text()).has_value();
    if (!existe)
        btnconsultaPreClick();
}

void Tfrmmanutencao::BTFILTRAClick()
{
    filtrodiario::Filtro f;
    // Index 0 of the event list means any event.
    f.evento = ComboFiltro->currentIndex() > 0 ? ComboFiltro->currentText() : QString();
    f.vingrupo = EDVINGRUPO->text();
    f.vincodigo = EDVINCODIGO->text();
    f.balco = EDITBALCO->value();
    f.fongrupo = EDFONGRUPO->text();
    f.foncodigo = EDFONCODIGO->text();
    f.de = de->value();
    f.ate = ate->value();
    f.entidade = CbEntidade->currentText();
    filtrodiario::Condicoes c;
    try {
        // An exception from the conditions shows its text and keeps the grid unchanged.
        c = filtrodiario::condicoes(f); // a bad date stops here, the grid as it was
    } catch (const db::DbError& e) {
        ui::Messages::error(QStringLiteral("Erro"), e.text());
        return;
    }
    // With no filter at all, the journal is not reopened, so the grid keeps its previous rows.
    if (c.vazia()) {
        ui::Messages::warning(QStringLiteral("Atenção"), QStringLiteral("Favor informar pelo menos uma informação para filtragem!"));
        return;
    }
    db::ClientDataSet& ds = m_dm.cdscondia;
    // Closed before the command changes, so that `open` runs the new command.
    ds.close();
    ds.commandText = filtrodiario::comandoDiario(c);
    ds.open();
    // Kept for `atualizaTotais`; an empty command hides the totals panel.
    m_comandoTotais = filtrodiario::comandoTotais(c);
    mostraTotais(!m_comandoTotais.isEmpty());
    DBGrid1->setFocus();
}

// Queries the totals only when the panel is to be shown; hiding it leaves the old figures in the
// labels.
void Tfrmmanutencao::mostraTotais(bool visivel)
{
    if (visivel) {
        const auto t = totaisdiario::totais(m_dm.Conexao, m_comandoTotais);
        lblCredito->setText(totaisdiario::textoTotal(t->credit));
        lblDebito->setText(totaisdiario::textoTotal(t->debit));
        lblSaldo->setText(totaisdiario::textoTotal(t->saldo));
    }
    painelTotais->setVisible(visivel);
}

void Tfrmmanutencao::atualizaTotais()
{
    // Checks `isHidden` rather than visibility, so the totals are refreshed even while the screen
    // itself is not shown.
    if (!painelTotais->isHidden())
        mostraTotais(true);
}

// ----- the grid as a spreadsheet table -----

bool Tfrmmanutencao::exportaPlanilha(const QString& arquivo, QString* erro)
{
    // Returns false without setting `erro` when the journal is closed.
    if (!m_dm.cdscondia.isActive())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = report::exportaTabela(tabelamanutencao::tabela(report::rowsOf(m_dm.cdscondia)), arquivo, erro);
    QApplication::restoreOverrideCursor();
    return ok;
}

void Tfrmmanutencao::btnPlanilhaClick()
{
    if (!m_dm.cdscondia.isActive()) {
        ui::Messages::warning(QStringLiteral("Atenção"), QStringLiteral("Filtre as linhas do diário antes de gravar a planilha."));
        return;
    }
    QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Planilha (tabela)"), QString(), QStringLiteral("Planilha (tabela) (*.xlsx)"));
    if (arquivo.isEmpty())
        return;
    // Adds the extension only when it is missing, in any case: "dados" becomes "dados.xlsx", while
    // "dados.XLSX" is kept as typed.
    if (!arquivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".xlsx");
    QString erro;
    if (!exportaPlanilha(arquivo, &erro))
        ui::Messages::error(QStringLiteral("Atenção"), erro.isEmpty() ? QStringLiteral("Não foi possível exportar para ") + arquivo + QStringLiteral(".") : erro);
}

void Tfrmmanutencao::BitBtn3Click()
{
    // Removes only the dataset's local filter and hides the totals; the command set by FILTRAR
    // still decides which lines are read.
    m_dm.cdscondia.setFilter(QString());
    m_dm.cdscondia.setFiltered(false);
    mostraTotais(false);
}

void Tfrmmanutencao::BTNBALCOClick()
{
    Tfrmlocalizabalco dlg(m_dm, this);
    // The account is taken only when the look-up is accepted and its query has a current row.
    if (ui::Modal::exec(dlg) == QDialog::Accepted && dlg.Query1.isActive() && !dlg.Query1.isEmpty())
        EDITBALCO->setValue(dlg.Query1.fieldByName(QStringLiteral("balco")).asString());
}

void Tfrmmanutencao::btnconsultaPreClick()
{
    TFrmPesquisaVinculo dlg(m_dm, this);
    if (ui::Modal::exec(dlg) != QDialog::Accepted)
        return;
    // Fills both vinculo editors from the chosen row and filters at once, so the grid follows the
    // choice.
    EDVINGRUPO->setText(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vingrupo")).asString());
    EDVINCODIGO->setText(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vincodigo")).asString());
    EDVINGRUPO->setFocus();
    BTFILTRA->click();
}

void Tfrmmanutencao::abreDiario()
{
    // Opens the journal with whatever command it last held.
    if (!m_dm.cdscondia.isActive())
        m_dm.cdscondia.open();
}

int Tfrmmanutencao::editaLinha()
{
    // The dialog reads `modo` to know whether it edits a new or an existing line; the caller sets
    // `modo` before this call.
    Tfrmmanu dlg(m_dm, modo, this);
    dlg.reabreEntidades();
    return ui::Modal::exec(dlg);
}

void Tfrmmanutencao::btnincluirClick()
{
    abreDiario();
    db::ClientDataSet& ds = m_dm.cdscondia;
    // the grid may be empty by a filter: the journal itself is asked
    if (!lancmanual::diarioTemLinhas(m_dm.Conexao)) {
        ui::Messages::plain(QStringLiteral("Antes de inserir um novo registro, deve-se efetuar os lançamentos anuais iniciais e os Lançamentos de Rotina"));
        return;
    }
    modo = QStringLiteral("INCLUSAO");
    // A new record starts with the default vinculo group and code 001/001.
    ds.append();
    ds.fieldByName(QStringLiteral("VINGRUPO")).setValue(QStringLiteral("001"));
    ds.fieldByName(QStringLiteral("VINCODIGO")).setValue(QStringLiteral("001"));
    // Totals are rerun only when the dialog is accepted.
    if (editaLinha() == QDialog::Accepted)
        atualizaTotais();
}

void Tfrmmanutencao::btnAlterarClick()
{
    abreDiario();
    db::ClientDataSet& ds = m_dm.cdscondia;
    if (ds.isEmpty())
        return;
    const qint64 ie = ds.fieldByName(QStringLiteral("IE")).asInteger();
    // IE values 1 and 2 mark initial entries; the message sends the user to the initial manual
    // entry screen for those.
    if (ie == 1 || ie == 2) {
        ui::Messages::warning(QStringLiteral("Atenção"),
                              QStringLiteral("Esse lançamento só pode ser alterado na tela de lançamento Inicial Manual. Pois se trata de um lançamento inicial!"));
        return;
    }
    modo = QStringLiteral("ALTERACAO");
    // Puts the current row in edit before the dialog opens on it.
    ds.edit();
    if (editaLinha() == QDialog::Accepted)
        atualizaTotais();
}

void Tfrmmanutencao::btnExcluirClick()
{
    abreDiario();
    // Asks for confirmation only when the grid has rows; with an empty grid the deletion is called
    // without a question.
    if (!m_dm.cdscondia.isEmpty() && !ui::Messages::ask(QStringLiteral("Confirma a Exclusão?"), QStringLiteral("Excluir registro?")))
        return;
    try {
        // Messages returned by the deletion are shown, then the totals are rerun; a database error
        // is shown instead of both.
        mensagens::mostra(lancmanual::exclui(m_dm).mensagens);
        atualizaTotais();
    } catch (const db::DbError& e) {
        ui::Messages::error(QStringLiteral("Erro"), e.text());
    }
}
