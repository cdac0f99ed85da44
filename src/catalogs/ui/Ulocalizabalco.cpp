/*
 * Finds an account of the chart by code or by title as the user types. The first show lists all of
 * CONPLA_TCE. Each key released in the code edit re-queries by code and clears the name, and each
 * key released in the name edit re-queries by name and clears the code, so only one criterion
 * applies. Enter in the code edit moves to the grid and Down moves to the name edit. Enter or a
 * double-click in the grid accepts through the base class's result grid.
 */
#include "Ulocalizabalco.h"
#include "catalogs/ConsultaConta.h"

#include "common/ui/funcoes.h"
#include "data/Udados.h"

#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

Tfrmlocalizabalco::Tfrmlocalizabalco(data::Tdm& dm, QWidget* parent)
    : TLookupDialog(dm, QStringLiteral("Pesquisar Conta do Plano"), QSize(544, 375), parent)
{
    setObjectName(QStringLiteral("frmlocalizabalco"));
    Query1.connection = &dm.Conexao;
    // The BALCO index is set on the data set before each open.
    Query1.beforeOpen = [](db::ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("BALCO")); };
    // the grid shows the code as it is typed, with its dots
    db::FieldSpec balco;
    balco.name = QStringLiteral("BALCO");
    balco.editMask = QStringLiteral("!99999.99.99.99;0;_");
    Query1.declareField(balco);
    auto* v = new QVBoxLayout(this);
    v->addLayout(searchRow(editcodigo, Editnome, QStringLiteral("!99999.99.99.99;0;_")));
    // 14 characters is a full code with its dots, 99999.99.99.99.
    editcodigo->setMaxLength(14);
    gridpesquisa = resultGrid(QStringLiteral("gridpesquisa"));
    v->addWidget(gridpesquisa, 1);
    v->addWidget(buttonRow());
    editcodigo->installEventFilter(this);
    Editnome->installEventFilter(this);
    ui::installKeyNavigation(Editnome);
}

void Tfrmlocalizabalco::showEvent(QShowEvent* e)
{
    TLookupDialog::showEvent(e);
    // The query and grid setup happen on the first show only.
    if (m_aberto)
        return;
    m_aberto = true;
    reopen(Query1, QStringLiteral("select * from CONPLA_TCE"));
    gridpesquisa->setDataSet(&Query1, {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("GRUPO")},
                             {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Grupo")});
    gridpesquisa->setColumnWidth(0, 110);
    gridpesquisa->setColumnWidth(1, 320);
    // the title takes what is left, so the group column is never cut off
    gridpesquisa->horizontalHeader()->setStretchLastSection(false);
    gridpesquisa->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    gridpesquisa->setStyleHook([this](int rec, const db::Field&, int role) -> QVariant {
        // A blank GRUPO marks a synthetic account, drawn in red on a pale background; other rows
        // keep the grid defaults.
        const bool synthetic = Query1.valueAt(rec, Query1.fieldIndex(QStringLiteral("GRUPO"))).toString().trimmed().isEmpty();
        if (!synthetic)
            return QVariant();
        if (role == Qt::BackgroundRole)
            return QColor(217, 236, 236);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::red);
        return QVariant();
    });
    gridpesquisa->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(0,64,128); selection-color: white; }"));
    // the user types the code at once
    editcodigo->setFocus();
}

bool Tfrmlocalizabalco::eventFilter(QObject* o, QEvent* e)
{
    // Key presses are intercepted only for the code edit, and both handled keys are consumed here.
    if (e->type() == QEvent::KeyPress && o == editcodigo) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gridpesquisa->setFocus();
            return true;
        }
        if (key == Qt::Key_Down) {
            Editnome->setFocus();
            return true;
        }
    }
    // Every key released in either edit other than Enter re-runs the query, arrow and modifier
    // keys included.
    if (e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            if (o == editcodigo)
                editcodigoKeyUp();
            else if (o == Editnome)
                EditnomeKeyUp();
        }
    }
    return TLookupDialog::eventFilter(o, e);
}

void Tfrmlocalizabalco::editcodigoKeyUp()
{
    const QString digits = editcodigo->value().trimmed();
    // An empty code leaves the current list and the name text untouched.
    if (digits.isEmpty())
        return;
    Editnome->clear();
    reopen(Query1, consultaconta::comandoCodigo(digits));
}

void Tfrmlocalizabalco::EditnomeKeyUp()
{
    const QString text = Editnome->text();
    // A blank name does not clear the code but still re-runs the query with comandoNome of that
    // text; text the database cannot hold empties the grid instead.
    if (!text.trimmed().isEmpty())
        editcodigo->clear();
    reopenSearch(Query1, consultaconta::comandoNome(text), text);
}
