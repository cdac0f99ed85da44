/*
 * Builds a lookup dialog over the budget classification table that modo selects, with a masked
 * code box, a name box, a result grid, record navigation buttons and sorting by column heading.
 * Typing in the focused box clears the other box and reopens cdsLocaliza with the command
 * consultaclassificacao builds for modo and that text. An empty command leaves the current result
 * in place. Enter in either box moves focus to the grid. Showing the dialog again reruns the last
 * command that was set.
 */
#include "Upesquisa.h"
#include "catalogs/ConsultaClassificacao.h"

#include "common/ui/funcoes.h"
#include "data/Udados.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TFrmLocalizadespesa::TFrmLocalizadespesa(data::Tdm& dm, QWidget* parent)
    : TLookupDialog(dm, QStringLiteral("Localizar..."), QSize(630, 348), parent)
{
    setObjectName(QStringLiteral("FrmLocalizadespesa"));
    cdsLocaliza.connection = &dm.Conexao;
    auto* v = new QVBoxLayout(this);
    v->addLayout(searchRow(editcodigo, Editnome, QStringLiteral("9999.99.99.99;1;_")));
    gridpesquisa = resultGrid(QStringLiteral("gridpesquisa"));
    v->addWidget(gridpesquisa, 1);
    auto* nav = new QHBoxLayout;
    BtnPrimeiro = new QPushButton(QStringLiteral("|<"), this);
    BtnAnterior = new QPushButton(QStringLiteral("<"), this);
    BtnProximo = new QPushButton(QStringLiteral(">"), this);
    BtnUltimo = new QPushButton(QStringLiteral(">|"), this);
    int i = 0;
    for (QPushButton* b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}) {
        // The names are looked up by position, so this list must follow the same order as the
        // braced list the loop walks.
        b->setObjectName(QStringList{QStringLiteral("BtnPrimeiro"), QStringLiteral("BtnAnterior"), QStringLiteral("BtnProximo"), QStringLiteral("BtnUltimo")}[i++]);
        // With auto-default off, a focused navigation button does not become the dialog's default
        // button for Enter.
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    nav->addStretch(1);
    nav->addWidget(buttonRow());
    v->addLayout(nav);
    // whenOpen wraps a dataset step in a slot that runs it only while cdsLocaliza is active. For
    // example, the slot made from &first does nothing before the first search has opened the set.
    auto whenOpen = [this](void (db::ClientDataSet::*step)()) {
        return [this, step] {
            if (cdsLocaliza.isActive())
                (cdsLocaliza.*step)();
        };
    };
    connect(BtnPrimeiro, &QPushButton::clicked, this, whenOpen(&db::ClientDataSet::first));
    connect(BtnAnterior, &QPushButton::clicked, this, whenOpen(&db::ClientDataSet::prior));
    connect(BtnProximo, &QPushButton::clicked, this, whenOpen(&db::ClientDataSet::next));
    connect(BtnUltimo, &QPushButton::clicked, this, whenOpen(&db::ClientDataSet::last));
    // Clicking heading fi sorts by that column's field name and returns to the first record. A
    // negative index or a closed set is ignored.
    connect(gridpesquisa, &ui::DBGrid::titleClicked, this, [this](int fi) {
        if (fi < 0 || !cdsLocaliza.isActive())
            return;
        cdsLocaliza.setIndexFieldNames(cdsLocaliza.field(fi).name());
        cdsLocaliza.first();
    });
    editcodigo->installEventFilter(this);
    Editnome->installEventFilter(this);
}

void TFrmLocalizadespesa::showEvent(QShowEvent* e)
{
    TLookupDialog::showEvent(e);
    // The set is reopened only when an earlier search set a command, so the first show opens
    // nothing and the grid stays empty.
    if (!cdsLocaliza.commandText.isEmpty()) {
        cdsLocaliza.close();
        cdsLocaliza.open();
    }
    if (!gridpesquisa->dataSet()) {
        gridpesquisa->setDataSet(&cdsLocaliza);
        // The row style hook is installed together with the binding, so it is set only once.
        gridpesquisa->setStyleHook([](int rec, const db::Field&, int role) { return ui::alternatingRows(rec, role); });
    }
}

bool TFrmLocalizadespesa::eventFilter(QObject* o, QEvent* e)
{
    // Enter is caught on press and consumed by returning true, so it never reaches the box or the
    // base filter and only moves focus to the grid.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((o == editcodigo || o == Editnome) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            gridpesquisa->setFocus();
            return true;
        }
    }
    if (e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            // Only the box that has focus runs its search.
            if (o == editcodigo && editcodigo->hasFocus()) {
                Editnome->clear();
                // The code value is passed as it is; an empty command means there is nothing to
                // search, and the grid keeps its rows.
                const QString sql = consultaclassificacao::comandoCodigo(modo, editcodigo->value());
                if (!sql.isEmpty())
                    reopen(cdsLocaliza, sql);
            } else if (o == Editnome && Editnome->hasFocus()) {
                editcodigo->clear();
                const QString sql = consultaclassificacao::comandoNome(modo, Editnome->text());
                if (!sql.isEmpty())
                    reopenSearch(cdsLocaliza, sql, Editnome->text());
            }
        }
    }
    return TLookupDialog::eventFilter(o, e);
}
