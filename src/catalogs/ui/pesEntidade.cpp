/*
 * Shows query1 in a grid; the dialog only gives it the connection and never opens it, so the
 * caller must set and open it. On show the grid is bound once and takes focus.
 */
#include "pesEntidade.h"

#include "data/Udados.h"

#include <QVBoxLayout>

TFrmPesEntidade::TFrmPesEntidade(data::Tdm& dm, QWidget* parent)
    : TLookupDialog(dm, QStringLiteral("FrmPesEntidade"), QSize(594, 366), parent)
{
    setObjectName(QStringLiteral("FrmPesEntidade"));
    query1.connection = &dm.Conexao;
    auto* v = new QVBoxLayout(this);
    gridpesquisa = resultGrid(QStringLiteral("gridpesquisa"));
    v->addWidget(gridpesquisa, 1);
    btnOk->setDefault(true);
    v->addWidget(buttonRow());
}

void TFrmPesEntidade::showEvent(QShowEvent* e)
{
    TLookupDialog::showEvent(e);
    if (!gridpesquisa->dataSet())
        gridpesquisa->setDataSet(&query1);
    gridpesquisa->setFocus();
}
