#pragma once
// The opening lines of the journal (kinds 1 and 2): include, change, delete.

#include "platform/ui/DBGrid.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

class QDialog;
namespace data { class Tdm; }

namespace inicialmanual {
// Text colour of a line by the class of its account (first digit).
QVariant corDaConta(const QString& balco);
} // namespace inicialmanual

class Tfrminicialmanual : public QWidget {
    Q_OBJECT
public:
    explicit Tfrminicialmanual(data::Tdm& dm, QWidget* parent = nullptr);
    ui::DBGrid* DBGrid1;
    QPushButton* btnincluir;
    QPushButton* BitBtn1;   // "&Alterar"
    QPushButton* btnAlterar; // "&Excluir"
    QPushButton* btnok;
    QPushButton* btncancel;

public slots:
    void btnincluirClick();
    void BitBtn1Click();
    void btnAlterarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void abre();
    data::Tdm& m_dm;
    bool m_mostrada = false;
};
