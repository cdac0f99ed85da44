/*
 * Lists every vínculo code in a tree grouped under its group, and makes the picked code the
 * current record of cdsLocVinculo. Each show re-runs the query and rebuilds the tree in preenche.
 * selecaoMudou reads the group and the code back from the row text at the positions preenche
 * wrote, and locates that pair. Clicking a group row moves to its first code, and a double-click
 * or Enter on the tree accepts.
 */
#include "LocalizaVinculo.h"

#include "data/Udados.h"
#include "platform/ui/Messages.h"

#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

TFrmPesquisaVinculo::TFrmPesquisaVinculo(data::Tdm& dm, QWidget* parent)
    : TLookupDialog(dm, QStringLiteral("Pesquisa de Vínculos"), QSize(544, 299), parent)
{
    setObjectName(QStringLiteral("FrmPesquisaVinculo"));
    cdsLocVinculo.connection = &dm.Conexao;
    auto* v = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setStyleSheet(QStringLiteral("QTreeWidget { selection-background-color: rgb(247,222,156); selection-color: black; }"));
    v->addWidget(TreeView1, 1);
    v->addWidget(buttonRow());
    btnOk->setDefault(true);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TFrmPesquisaVinculo::selecaoMudou);
    // A group row is never the pick: clicking one makes its first code current, which fires
    // selecaoMudou for that code.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() > 0)
            TreeView1->setCurrentItem(item->child(0));
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    TreeView1->installEventFilter(this);
}

void TFrmPesquisaVinculo::showEvent(QShowEvent* e)
{
    TLookupDialog::showEvent(e);
    // Runs on every show, so the tree reflects the tables as they are each time the dialog opens.
    preenche();
}

void TFrmPesquisaVinculo::preenche()
{
    // Clearing and refilling the tree changes the selection; the flag keeps selecaoMudou from
    // warning or locating until the tree is complete.
    m_preenchendo = true;
    cdsLocVinculo.close();
    cdsLocVinculo.commandText = QStringLiteral("SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO ORDER BY VINCODIGO.VINGRUPO,VINCODIGO.VINCODIGO");
    cdsLocVinculo.beforeOpen = [](db::ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("VINGRUPO;VINCODIGO")); };
    cdsLocVinculo.open();
    TreeView1->clear();
    QString ultimo;
    QTreeWidgetItem* grupo = nullptr;
    QFont negrito(QStringLiteral("Arial"));
    negrito.setBold(true);
    for (cdsLocVinculo.first(); !cdsLocVinculo.eof(); cdsLocVinculo.next()) {
        const QString vg = cdsLocVinculo.fieldByName(QStringLiteral("VINGRUPO")).asString();
        const QString texto = vg + QStringLiteral("   ") + cdsLocVinculo.fieldByName(QStringLiteral("VINGRUPONOME")).asString();
        // Rows arrive ordered by group, so a new header starts whenever the group code or name
        // text changes. Example: VINGRUPO 001 named OBRAS gives the header "001   OBRAS".
        if (!grupo || texto != ultimo) {
            grupo = new QTreeWidgetItem(TreeView1, {texto});
            grupo->setFont(0, negrito);
            grupo->setForeground(0, Qt::white);
            grupo->setBackground(0, QColor(51, 98, 115));
            ultimo = texto;
        }
        // Child text is group, one space, code, three spaces, name, e.g. "001 002   NOME".
        // selecaoMudou reads the group from characters 0-2 and the code from characters 4-6, so
        // both must be three characters wide.
        new QTreeWidgetItem(grupo, {vg + QLatin1Char(' ') + cdsLocVinculo.fieldByName(QStringLiteral("VINCODIGO")).asString() + QStringLiteral("   ")
                                    + cdsLocVinculo.fieldByName(QStringLiteral("VINCODIGONOME")).asString()});
    }
    TreeView1->expandAll();
    TreeView1->setFocus();
    m_preenchendo = false;
}

void TFrmPesquisaVinculo::selecaoMudou()
{
    if (m_preenchendo)
        return;
    QTreeWidgetItem* item = TreeView1->currentItem();
    // With no current row, or a current row that is not selected, the user gets the hint instead
    // of a locate.
    if (!item || !item->isSelected()) {
        ui::Messages::info(QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"));
        TreeView1->setFocus();
        return;
    }
    if (item->childCount() > 0)
        return;
    QTreeWidgetItem* above = TreeView1->itemAbove(item);
    // The row above is either the group header or an earlier code of the same group, and both
    // start with the same three-character group code.
    const QString grupo = above ? above->text(0).left(3) : item->text(0).left(3);
    const QString codigo = item->text(0).mid(4, 3);
    cdsLocVinculo.locate(QStringLiteral("VINGRUPO;VINCODIGO"), QVariantList{grupo, codigo});
}

bool TFrmPesquisaVinculo::eventFilter(QObject* o, QEvent* e)
{
    if (o == TreeView1 && e->type() == QEvent::KeyPress) {
        // Enter and Return are consumed here and accept with whatever row is current, group rows
        // included.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return TLookupDialog::eventFilter(o, e);
}
