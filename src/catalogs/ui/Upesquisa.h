#pragma once
// Search of the budget classification tables; the caller chooses the table
// by a mode number (1 power ... 13 economic category).

#include "LookupDialog.h"
#include "platform/ui/MaskEdit.h"
class TFrmLocalizadespesa : public TLookupDialog {
    Q_OBJECT
public:
    explicit TFrmLocalizadespesa(data::Tdm& dm, QWidget* parent = nullptr);
    int modo = 0; // the dialog's tag
    ui::MaskEdit* editcodigo;
    QLineEdit* Editnome;
    ui::DBGrid* gridpesquisa;
    QPushButton* BtnPrimeiro;
    QPushButton* BtnAnterior;
    QPushButton* BtnProximo;
    QPushButton* BtnUltimo;
    db::ClientDataSet cdsLocaliza{QStringLiteral("cdsLocaliza")};

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
