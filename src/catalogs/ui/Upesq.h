#pragma once
// Search of the standard histories by code or by a word of the text.

#include "LookupDialog.h"
#include "platform/ui/MaskEdit.h"
class Tfrmpesq : public TLookupDialog {
    Q_OBJECT
public:
    explicit Tfrmpesq(data::Tdm& dm, QWidget* parent = nullptr);
    ui::MaskEdit* editcodigo;
    QLineEdit* Editnome;
    ui::DBGrid* DBGrid1;
    db::ClientDataSet Query1{QStringLiteral("Query1")};

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
