/*
 * Maps three kinds of record to chart accounts: current accounts, revenue forms and expense forms.
 * Each relacao::Pagina has one tab and grid, and each grid edits the dataset the service holds for
 * that page. Every service call returns a Gravacao that mostrado shows. Typed codes are posted
 * when a cell editor closes or the row changes. F1 and the context menu open the account look-up
 * filtered for the page, and each copy entry appears only on its own page.
 */
#include "URelacionamento.h"

#include "catalogs/ui/Ulocalizabalco.h"
#include "common/ui/MostraMensagens.h"
#include "data/Udados.h"
#include "platform/ui/Modal.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

using relacao::Pagina;

namespace {
// Shows what a write came to; true when it was written.
bool mostrado(const relacao::Gravacao& g)
{
    mensagens::mostra(g.mensagens);
    return g.gravou;
}
} // namespace

TfrmRelacao::TfrmRelacao(data::Tdm& dm, QWidget* parent) : QWidget(parent), servico(dm.Conexao, dm.cdsConpla), m_dm(dm)
{
    setObjectName(QStringLiteral("frmRelacao"));
    setWindowTitle(QStringLiteral("Relacionamentos"));
    auto* v = new QVBoxLayout(this);
    PAGE = new QTabWidget(this);
    PAGE->setObjectName(QStringLiteral("PAGE"));
    v->addWidget(PAGE);
    DBGrid1 = criaGrade("DBGrid1", Pagina::ContaCorrente,
                        {"BALCO_TCE", "CONTA", "RECUR", "BANCO", "NOME", "TITCO", "BALCO"},
                        {"PLANO XJQ", "CONTA", "RECUR", "BANCO", "NOME BANCO", "NOME DA CONTA NO PLANO XJQ", "BALCO"});
    DBGrid2 = criaGrade("DBGrid2", Pagina::FichaReceita, {"BALCO_TCE", "FICHA", "CODRE", "NOMRE", "TITCO", "BALCO"},
                        {"PLANO XJQ", "FICHA", "COD RECEITA", "NOME RECEITA", "NOME PLANO XJQ", "BALCO"});
    DBGrid3 = criaGrade("DBGrid3", Pagina::FichaDespesa, {"BALCO_TCE", "FICHA", "CODLO", "NOME", "TITCO", "BALCO"},
                        {"PLANO XJQ", "FICHA", "COD EXTRA", "NOME", "NOME PLANO XJQ", "BALCO"});
    PAGE->addTab(DBGrid1, QStringLiteral("CONTA CORRENTE"));
    PAGE->addTab(DBGrid2, QStringLiteral("FICHA DA RECEITA"));
    PAGE->addTab(DBGrid3, QStringLiteral("FICHA DA DESPESA"));

    pop1 = new QMenu(this);
    pop1->setObjectName(QStringLiteral("pop1"));
    auto acao = [this](const char* nome, const QString& texto, void (TfrmRelacao::*slot)()) {
        QAction* a = pop1->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    Alterar1 = acao("Alterar1", QStringLiteral("Alterar"), &TfrmRelacao::escolheConta);
    Excluir1 = acao("Excluir1", QStringLiteral("Limpar"), &TfrmRelacao::Excluir1Click);
    menureceita = acao("menureceita", QStringLiteral("Configurar conforme especificado na ficha da despesa"), &TfrmRelacao::menureceitaClick);
    menudespesa = acao("menudespesa", QStringLiteral("Configurar conforme especificado na ficha da receita"), &TfrmRelacao::menudespesaClick);
    connect(PAGE, &QTabWidget::currentChanged, this, &TfrmRelacao::PAGEChange);
}

ui::DBGrid* TfrmRelacao::criaGrade(const char* nome, Pagina p, const QStringList& campos, const QStringList& titulos)
{
    auto* g = new ui::DBGrid(this);
    g->setObjectName(QLatin1String(nome));
    g->setToolTip(QStringLiteral("F1 - Para Consultar Plano da Previdência"));
    g->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #F7DE9C; selection-color: black; }"));
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    g->setDataSet(&servico.dados(p), campos, titulos);
    g->model()->editable = true;
    g->setStyleHook([](int rec, const db::Field&, int role) { return ui::alternatingRows(rec, role); });
    g->installEventFilter(this);
    // A click on any cell opens the context menu at the cursor. A title click sorts the page's
    // data by that column's field and ignores negative indexes.
    connect(g, &QAbstractItemView::clicked, this, [this] { pop1->popup(QCursor::pos()); });
    connect(g, &ui::DBGrid::titleClicked, this, [this, p](int campo) {
        if (campo >= 0)
            mostrado(servico.ordena(p, servico.dados(p).field(campo).name()));
    });
    // a code typed into the grid is checked and written when its cell closes
    connect(g->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this, p] { mostrado(servico.posta(p)); });
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, p](const QModelIndex& cur) { linhaMudou(p, cur.row()); });
    return g;
}

ui::DBGrid* TfrmRelacao::grade(Pagina p) const
{
    // Any page other than the first two maps to DBGrid3.
    return p == Pagina::ContaCorrente ? DBGrid1 : p == Pagina::FichaReceita ? DBGrid2 : DBGrid3;
}

void TfrmRelacao::linhaMudou(Pagina p, int linha)
{
    db::ClientDataSet& ds = servico.dados(p);
    // Acts only when the dataset is being edited and the row really changes; recNo is 1-based
    // while the model row is 0-based, hence the +1.
    if (ds.state() != db::DataSetState::Edit || linha < 0 || ds.recNo() == linha + 1)
        return;
    // Example: editing recNo 3 (row 2) and moving to row 5 posts the edit. On success the dataset
    // moves to recNo 6; on failure the grid is sent back to row 2.
    const int emEdicao = ds.recNo();
    if (mostrado(servico.posta(p))) {
        ds.setRecNo(linha + 1);
        return;
    }
    // the row keeps its edit until its code is valid or cleared
    QTimer::singleShot(0, this, [this, p, emEdicao] {
        ui::DBGrid* g = grade(p);
        g->setCurrentIndex(g->model()->index(emEdicao - 1, 0));
    });
}

void TfrmRelacao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    // Opens the first page by hand: the tabs were added before currentChanged was connected, so
    // the signal for the initial tab was not caught.
    PAGEChange();
}

void TfrmRelacao::PAGEChange()
{
    const Pagina p = pagina();
    // Each switch opens the page shown and shows only that page's copy entry. It then fits the
    // columns, keeping the first at least 110 px wide.
    servico.abre(p);
    menureceita->setVisible(p == Pagina::FichaReceita);
    menudespesa->setVisible(p == Pagina::FichaDespesa);
    ui::DBGrid* g = grade(p);
    g->resizeColumnsToContents();
    g->setColumnWidth(0, std::max(g->columnWidth(0), 110));
}

bool TfrmRelacao::eventFilter(QObject* o, QEvent* e)
{
    // F1 is handled only for the grid of the current page and is consumed there.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 && o == grade(pagina())) {
        escolheConta();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfrmRelacao::escolheConta()
{
    const Pagina p = pagina();
    db::ClientDataSet& ds = servico.dados(p);
    if (!ds.isActive() || ds.isEmpty())
        return;
    Tfrmlocalizabalco dlg(m_dm, this);
    // The look-up is filtered for the page. On acceptance, the chosen BALCO is linked to the
    // current record number, and the filter is removed afterwards.
    dlg.Query1.setFilter(relacao::filtroPlano(p));
    dlg.Query1.setFiltered(true);
    if (ui::Modal::exec(dlg) == QDialog::Accepted && dlg.Query1.isActive() && !dlg.Query1.isEmpty())
        mostrado(servico.vincula(p, ds.recNo(), dlg.Query1.fieldByName(QStringLiteral("BALCO")).asString()));
    dlg.Query1.setFiltered(false);
}

void TfrmRelacao::Excluir1Click()
{
    const Pagina p = pagina();
    // The Limpar entry clears the link of the current record when the page's dataset is open.
    if (servico.dados(p).isActive())
        mostrado(servico.limpa(p, servico.dados(p).recNo()));
}

void TfrmRelacao::menureceitaClick() { copia(Pagina::FichaReceita); }
void TfrmRelacao::menudespesaClick() { copia(Pagina::FichaDespesa); }

void TfrmRelacao::copia(Pagina destino)
{
    // Copies only after the page-specific question is confirmed.
    if (ui::Messages::ask(QStringLiteral("Atenção"), relacao::perguntaCopia(destino), true))
        mensagens::mostra(servico.copia(destino).mensagens);
}
