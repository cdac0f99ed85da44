/*
 * Builds a lookup dialog over the conhis table, with a code box and a text box side by side above
 * a result grid. Each show reloads the whole table. Each key release in either box clears the
 * other box and reopens Query1 with the command consultahistorico builds from the typed text.
 */
#include "Upesq.h"
#include "catalogs/ConsultaHistorico.h"

#include "data/Udados.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

Tfrmpesq::Tfrmpesq(data::Tdm& dm, QWidget* parent) : TLookupDialog(dm, QStringLiteral("Pesquisa"), QSize(544, 375), parent)
{
    setObjectName(QStringLiteral("frmpesq"));
    Query1.connection = &dm.Conexao;
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("LOCALIZAR POR..."), this));
    auto* h = new QHBoxLayout;
    editcodigo = new ui::MaskEdit(this);
    editcodigo->setObjectName(QStringLiteral("editcodigo"));
    editcodigo->setEditMask(QStringLiteral("999;0;_"));
    Editnome = new QLineEdit(this);
    Editnome->setObjectName(QStringLiteral("Editnome"));
    h->addWidget(editcodigo);
    h->addWidget(new QLabel(QStringLiteral("OU"), this));
    auto* nome = new QVBoxLayout;
    nome->addWidget(new QLabel(QStringLiteral("Procurar por discriminanção iniciando com..."), this));
    nome->addWidget(Editnome);
    h->addLayout(nome, 1);
    v->addLayout(h);
    DBGrid1 = resultGrid(QStringLiteral("DBGrid1"));
    v->addWidget(DBGrid1, 1);
    btnOk->setText(QStringLiteral("OK"));
    btnCancel->setText(QStringLiteral("Cancela"));
    v->addWidget(buttonRow());
    editcodigo->installEventFilter(this);
    Editnome->installEventFilter(this);
}

void Tfrmpesq::showEvent(QShowEvent* e)
{
    TLookupDialog::showEvent(e);
    // The query is reopened on every show, so a grid left narrowed by the last search starts again
    // from the full table.
    reopen(Query1, QStringLiteral("select * from conhis "));
    // The grid is bound only once; later shows keep the HISTO and DISCRI columns and their
    // headings.
    if (!DBGrid1->dataSet())
        DBGrid1->setDataSet(&Query1, {QStringLiteral("HISTO"), QStringLiteral("DISCRI")}, {QStringLiteral("Código"), QStringLiteral("Discriminação")});
}

bool Tfrmpesq::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return and Enter are passed on untouched, so confirming a choice does not rerun the
        // search.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            // A box that trims to empty starts no search, so erasing the code leaves the last
            // result in the grid.
            if (o == editcodigo && !editcodigo->value().trimmed().isEmpty()) {
                Editnome->clear();
                reopen(Query1, consultahistorico::comandoCodigo(editcodigo->value().trimmed()));
            } else if (o == Editnome && !Editnome->text().trimmed().isEmpty()) {
                editcodigo->clear();
                // The name goes to the command untrimmed, while the code above is trimmed first.
                reopenSearch(Query1, consultahistorico::comandoNome(Editnome->text()), Editnome->text());
            }
        }
    }
    return TLookupDialog::eventFilter(o, e);
}
