/*
 * Base for the look-up dialogs. It titles and sizes the window and creates the Ok and Cancela
 * buttons wired to accept and reject. It also offers helpers that build the button row, the
 * code-or-name search row and the result grid for a subclass to place in its own layout, plus two
 * ways to re-run a data set's query.
 */
#include "LookupDialog.h"

#include "platform/text/Charset.h"

#include "data/Udados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TLookupDialog::TLookupDialog(data::Tdm& dm, const QString& caption, QSize size, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(caption);
    resize(size);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("&Cancela"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancela"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TLookupDialog::buttonRow()
{
    // The stretch pushes both buttons to the right edge; adding them here reparents them into this
    // row widget.
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->addStretch(1);
    h->addWidget(btnOk);
    h->addWidget(btnCancel);
    return w;
}

QLayout* TLookupDialog::searchRow(ui::MaskEdit*& codigo, QLineEdit*& nome, const QString& mask)
{
    // The layout is returned without a parent, and the caller takes ownership by adding it to its
    // own layout.
    auto* v = new QVBoxLayout;
    v->addWidget(new QLabel(QStringLiteral("LOCALIZAR POR..."), this));
    auto* h = new QHBoxLayout;
    codigo = new ui::MaskEdit(this);
    codigo->setObjectName(QStringLiteral("editcodigo"));
    codigo->setEditMask(mask);
    nome = new QLineEdit(this);
    nome->setObjectName(QStringLiteral("Editnome"));
    h->addWidget(codigo);
    h->addWidget(new QLabel(QStringLiteral("OU"), this));
    h->addWidget(nome, 1);
    v->addLayout(h);
    return v;
}

ui::DBGrid* TLookupDialog::resultGrid(const QString& name)
{
    auto* g = new ui::DBGrid(this);
    g->setObjectName(name);
    g->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #F7DE9C; selection-color: black; }"));
    connect(g, &ui::DBGrid::enterPressed, this, &QDialog::accept);
    connect(g, &ui::DBGrid::recordActivated, this, &QDialog::accept);
    return g;
}

void TLookupDialog::reopen(db::ClientDataSet& ds, const QString& sql)
{
    ds.close();
    ds.commandText = sql;
    ds.open();
}

void TLookupDialog::reopenSearch(db::ClientDataSet& ds, const QString& sql, const QString& typed)
{
    // A non-negative index from firstUnencodable marks a character the connection's codec cannot
    // store. With no connection the check is skipped and the query runs. A closed data set is left
    // closed.
    if (ds.connection && text::firstUnencodable(typed, ds.connection->storageCodec) >= 0) {
        if (ds.isActive())
            ds.emptyDataSet();
        return;
    }
    reopen(ds, sql);
}
