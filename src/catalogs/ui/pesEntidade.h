#pragma once
// Entity (or entity group) search over a query the caller sets and opens.

#include "LookupDialog.h"

class TFrmPesEntidade : public TLookupDialog {
    Q_OBJECT
public:
    explicit TFrmPesEntidade(data::Tdm& dm, QWidget* parent = nullptr);
    ui::DBGrid* gridpesquisa;
    db::ClientDataSet query1{QStringLiteral("query1")};

protected:
    void showEvent(QShowEvent* e) override;
};
