#pragma once
// Standard histories: include, change and delete (refused while journal
// lines use the history); numbered max + 1 when written.

#include "catalogs/Historicos.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataAware.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

namespace data { class Tdm; }

class Tfrmcadhist : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmcadhist(data::Tdm& dm, QWidget* parent = nullptr);
    QPushButton* btnincluir;
    // Object names as the screen's description gives them: "BitBtn1" for
    // Alterar and "btnAlterar" for Excluir.
    QPushButton* btnAlterar;
    QPushButton* btnExcluir;
    QPushButton* btnImprimir;
    ui::DBText* DBText1;
    ui::DBRichEdit* DBprodu;
    ui::DBGrid* gridpesquisa;
    QPushButton* btnok;
    QPushButton* btncancel;
    std::function<void(QWidget* parent)> imprime;

public slots:
    void btnincluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnokClick();
    void btncancelClick();
    void btnImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    data::Tdm& m_dm;
    bool m_mostrada = false;
};
