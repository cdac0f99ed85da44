#pragma once
// Account search over the whole chart: by the first digits of the code or
// by words of the title.

#include "LookupDialog.h"
#include "platform/ui/MaskEdit.h"
class Tfrmlocalizabalco : public TLookupDialog {
    Q_OBJECT
public:
    explicit Tfrmlocalizabalco(data::Tdm& dm, QWidget* parent = nullptr);
    ui::MaskEdit* editcodigo;
    QLineEdit* Editnome;
    ui::DBGrid* gridpesquisa;
    db::ClientDataSet Query1{QStringLiteral("Query1")};

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void editcodigoKeyUp();
    void EditnomeKeyUp();
    bool m_aberto = false;
};
