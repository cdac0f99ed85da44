/*
 * Edits the events table through a TabelaEventos service. DBGrid1 and DBGrid4 show events and
 * their groups, DBMemo1 is bound to the group's SQL, and DBGrid3 shows cdsPrevia. DBGrid2 shows
 * the unified chart, filtered by two search boxes. Edits are written when a cell editor closes,
 * when the row changes, when the memo loses focus, and before printing or closing. Every write
 * passes through mostrado to show its messages. Insert and Ctrl+Delete are handled in eventFilter,
 * and the datasets are opened and bound on first show.
 */
#include "UGRUPOS.h"

#include "common/ui/MostraMensagens.h"
#include "opening/RelEventos.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kAtencao = QStringLiteral("Atenção");

// Shows what a write came to; true when everything was written.
bool mostrado(const eventos::Gravacao& g)
{
    // The messages are shown whatever the outcome.
    mensagens::mostra(g.mensagens);
    return g.gravou;
}
} // namespace

TFRMTABELAEVENTOS::TFRMTABELAEVENTOS(data::Tdm& dm, QWidget* parent)
    : QDialog(parent), servico(dm.Conexao_TABELA_EVENTOS, dm.esolvar), m_dm(dm)
{
    setObjectName(QStringLiteral("FRMTABELAEVENTOS"));
    setWindowTitle(QStringLiteral("Tabela de Eventos"));
    setWindowState(Qt::WindowMaximized);
    // This size applies whenever the dialog is not maximized.
    resize(1200, 760);

    DBGrid1 = grade("DBGrid1");
    DBGrid4 = grade("DBGrid4");
    DBGrid3 = grade("DBGrid3");
    DBGrid2 = grade("DBGrid2");
    DBGrid2->setToolTip(QStringLiteral("Plano único do Tribunal de Contas"));
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    // The filter on the memo catches its focus loss, so the SQL edit gets written.
    DBMemo1->installEventFilter(this);
    BitBtn1 = ui::pushButton(this, "BitBtn1", QStringLiteral("Executar p/ visualização (F9)"));
    lbltotal = new QLabel(this);
    lbltotal->setObjectName(QStringLiteral("lbltotal"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("Conta"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setPlaceholderText(QStringLiteral("Descrição"));
    btnimprime = ui::pushButton(this, "btnimprime", QStringLiteral("Imprimir Eventos"));

    auto* esquerda = new QSplitter(Qt::Vertical, this);
    esquerda->addWidget(DBGrid1);
    esquerda->addWidget(DBGrid4);
    auto* sqlBox = new QWidget(this);
    auto* sv = new QVBoxLayout(sqlBox);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(DBMemo1, 1);
    auto* linhaBotao = new QHBoxLayout;
    linhaBotao->addWidget(BitBtn1);
    linhaBotao->addStretch(1);
    linhaBotao->addWidget(lbltotal);
    sv->addLayout(linhaBotao);
    esquerda->addWidget(sqlBox);
    esquerda->addWidget(DBGrid3);
    esquerda->setSizes({200, 200, 160, 180});
    auto* direita = new QWidget(this);
    auto* dv = new QVBoxLayout(direita);
    dv->setContentsMargins(0, 0, 0, 0);
    auto* busca = new QHBoxLayout;
    busca->addWidget(Edit1);
    busca->addWidget(Edit2, 2);
    dv->addLayout(busca);
    dv->addWidget(DBGrid2, 1);
    auto* corpo = new QSplitter(Qt::Horizontal, this);
    corpo->addWidget(esquerda);
    corpo->addWidget(direita);
    corpo->setStretchFactor(0, 3);
    corpo->setStretchFactor(1, 2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(corpo, 1);
    v->addLayout(ui::buttonRow({btnimprime}, true));

    connect(BitBtn1, &QPushButton::clicked, this, &TFRMTABELAEVENTOS::BitBtn1Click);
    // F9 works anywhere in the window, but only while the button is enabled.
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    f9->setContext(Qt::WindowShortcut);
    connect(f9, &QShortcut::activated, this, [this] {
        if (BitBtn1->isEnabled())
            BitBtn1Click();
    });
    connect(btnimprime, &QPushButton::clicked, this, &TFRMTABELAEVENTOS::btnimprimeClick);
    connect(DBGrid3, &ui::DBGrid::titleClicked, this, &TFRMTABELAEVENTOS::DBGrid3TitleClick);
    connect(Edit1, &QLineEdit::textEdited, this, &TFRMTABELAEVENTOS::Edit1Change);
    connect(Edit2, &QLineEdit::textEdited, this, &TFRMTABELAEVENTOS::Edit2Change);
}

ui::DBGrid* TFRMTABELAEVENTOS::grade(const char* nome)
{
    auto* g = new ui::DBGrid(this);
    g->setObjectName(QLatin1String(nome));
    g->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #F7DE9C; selection-color: black; }"));
    // The filter is installed on all four grids, but eventFilter acts only on keys in DBGrid1 and
    // DBGrid4.
    g->installEventFilter(this);
    return g;
}

void TFRMTABELAEVENTOS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    // the whole screen, also where no window manager maximises it
    if (QScreen* tela = screen())
        setGeometry(tela->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // The service opens its datasets before the grids are bound to them.
    servico.abre();
    const auto cores = [](int rec, const db::Field&, int role) { return ui::alternatingRows(rec, role); };
    // These column lists fix the indexes that the Insert handler relies on: 1 is NOME here, and 5
    // is CONTA in the group grid.
    DBGrid1->setDataSet(&servico.cdsEvento, {"EVENTO", "NOME", "LANCAMENTO"});
    DBGrid4->setDataSet(&servico.cdsGrupo, {"GRUPO", "EVENTO", "SISTEMA", "DESDOBRAR", "D_C", "CONTA", "NOME", "SQL", "DATA"});
    DBGrid2->setDataSet(&servico.cdsPlano);
    DBGrid3->setDataSet(&cdsPrevia);
    // Only the event and group grids are editable; the chart and preview grids get NoEditTriggers.
    DBGrid1->model()->editable = true;
    DBGrid4->model()->editable = true;
    for (ui::DBGrid* g : {DBGrid1, DBGrid4, DBGrid2, DBGrid3}) {
        g->setStyleHook(cores);
        g->setEditTriggers(g->model()->editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
    }
    DBGrid1->setColumnWidth(1, 420);
    // The widths follow the order of the nine group columns above.
    const int larguras[] = {50, 55, 60, 85, 40, 100, 260, 160, 80};
    for (int c = 0; c < 9; ++c)
        DBGrid4->setColumnWidth(c, larguras[c]);
    DBGrid2->setColumnWidth(0, 95);
    DBGrid2->setColumnWidth(1, 260);
    DBMemo1->link.bind(&servico.cdsGrupo, QStringLiteral("SQL"));
    // an edit is written when its cell closes
    connect(DBGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { mostrado(servico.gravaEvento()); });
    connect(DBGrid4->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { mostrado(servico.gravaGrupo()); });
    // leaving a row in edit writes it first
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        db::ClientDataSet& ds = servico.cdsEvento;
        // The cursor follows the grid to the new row (recNo is row + 1) only when the pending
        // write succeeds. On a refusal it stays on the edited row.
        if (cur.isValid() && ds.state() != db::DataSetState::Browse && mostrado(servico.gravaEvento()))
            ds.setRecNo(cur.row() + 1);
    });
    connect(DBGrid4->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        db::ClientDataSet& ds = servico.cdsGrupo;
        if (cur.isValid() && ds.state() != db::DataSetState::Browse && mostrado(servico.gravaGrupo()))
            ds.setRecNo(cur.row() + 1);
    });
}

bool TFRMTABELAEVENTOS::eventFilter(QObject* o, QEvent* e)
{
    // The write is queued to the event loop instead of running inside the focus-out handling, and
    // the event is not consumed.
    if (o == DBMemo1 && e->type() == QEvent::FocusOut && servico.cdsGrupo.state() != db::DataSetState::Browse)
        QTimer::singleShot(0, this, [this] { mostrado(servico.gravaGrupo()); });
    if (e->type() == QEvent::KeyPress && (o == DBGrid1 || o == DBGrid4)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool grupo = o == DBGrid4;
        // After the new row is added, editing starts on the column typed first. If the add was
        // refused, the current row is edited instead.
        if (k->key() == Qt::Key_Insert) {
            if (grupo)
                mostrado(servico.novoGrupo());
            else
                mostrado(servico.novoEvento());
            // the new row is current; its account (or name) is typed first
            auto* g = static_cast<ui::DBGrid*>(o);
            const QModelIndex i = g->model()->index(g->dataSet()->recNo() - 1, grupo ? 5 : 1);
            g->setCurrentIndex(i);
            g->edit(i);
            return true;
        }
        // Only Ctrl+Delete deletes, after a confirmation that names the group or event. The key is
        // consumed even when the user declines, and a plain Delete falls through.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            if (grupo && ui::Messages::ask(QStringLiteral("Confirma"), QStringLiteral("Excluir o grupo ") + servico.cdsGrupo.fieldByName(QStringLiteral("GRUPO")).asString() + QStringLiteral("?")))
                mostrado(servico.excluiGrupo());
            if (!grupo && ui::Messages::ask(QStringLiteral("Confirma"), QStringLiteral("Excluir o evento ") + servico.eventoAtual() + QStringLiteral(" e todos os seus grupos?")))
                mostrado(servico.excluiEvento());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFRMTABELAEVENTOS::BitBtn1Click()
{
    lbltotal->clear();
    try {
        // The memo's text runs as typed, saved or not, on the year connection in a rolled-back
        // transaction. The total is cleared first, and errors are shown.
        eventos::previa(m_dm.Conexao, DBMemo1->toPlainText(), cdsPrevia);
    } catch (const db::DbError& e) {
        ui::Messages::error(kAtencao, e.text());
    }
}

void TFRMTABELAEVENTOS::DBGrid3TitleClick(int campo)
{
    // A negative column or an unopened preview gives no total.
    if (campo < 0 || !cdsPrevia.isActive())
        return;
    lbltotal->setText(eventos::textoTotal(eventos::totalColuna(cdsPrevia, campo)));
}

void TFRMTABELAEVENTOS::Edit1Change()
{
    // Only one filter holds at a time, so typing here replaces the one Edit2 set; empty text turns
    // filtering off.
    servico.cdsPlano.setFilter(eventos::filtroPlano(QStringLiteral("CONTA"), Edit1->text()));
    servico.cdsPlano.setFiltered(!Edit1->text().isEmpty());
}

void TFRMTABELAEVENTOS::Edit2Change()
{
    servico.cdsPlano.setFilter(eventos::filtroPlano(QStringLiteral("DESCRICAO"), Edit2->text()));
    servico.cdsPlano.setFiltered(!Edit2->text().isEmpty());
}

void TFRMTABELAEVENTOS::btnimprimeClick()
{
    // The groups are written first, and a refusal stops the print.
    if (!mostrado(servico.gravaGrupo()))
        return;
    // dados lives only for this call, and the preview runs within it.
    db::ClientDataSet dados(QStringLiteral("ppEventos"));
    report::Report r = releventos::relatorio(m_dm.Conexao_TABELA_EVENTOS, m_dm.Conexao, dados);
    report::preview(r, QStringLiteral("Eventos de Lançamento"), this);
}

void TFRMTABELAEVENTOS::done(int r)
{
    // With pending changes, a write is tried first. Only when it fails is the user asked, and No
    // keeps the dialog open.
    if (servico.pendente() && !mostrado(servico.gravaGrupo())
        && !ui::Messages::ask(kAtencao, QStringLiteral("Há grupo não gravado. Sair e descartar a alteração?")))
        return;
    QDialog::done(r);
}
