/*
 * Declares the vínculo picker; the tree and its data set are public, and choosing a code row
 * leaves cdsLocVinculo on that group and code.
 */
#pragma once
// Vínculo search: a tree of groups and their codes.

#include "LookupDialog.h"

#include <QTreeWidget>

class TFrmPesquisaVinculo : public TLookupDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaVinculo(data::Tdm& dm, QWidget* parent = nullptr);
    QTreeWidget* TreeView1;
    db::ClientDataSet cdsLocVinculo{QStringLiteral("cdsLocVinculo")};

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void preenche();
    void selecaoMudou();
    bool m_preenchendo = false;
};
