#pragma once
// Boxes the journal and ledger dialogs share: the period and the optional
// vínculo with its name labels, checks on leaving and its search dialog.

#include "platform/ui/MaskEdit.h"
#include "reports/SelecaoRelatorio.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <optional>

namespace data { class Tdm; }

namespace caixas {

// "De" and "Até" date edits in a box titled `titulo`.
QGroupBox* periodo(QWidget* parent, const char* nome, const QString& titulo, ui::MaskEdit*& de, ui::MaskEdit*& ate);
// "De" and "Até" in a box, two edits taking digits.
QGroupBox* faixa(QWidget* parent, const char* nome, const QString& titulo, QLineEdit*& de, QLineEdit*& ate);

} // namespace caixas

class TCaixaVinculo : public QGroupBox {
    Q_OBJECT
public:
    // `limpaVazio`: leaving an edit empty clears its name label.
    TCaixaVinculo(data::Tdm& dm, const QString& titulo, bool limpaVazio, QWidget* parent);
    QLineEdit* edVingrupo;
    QLineEdit* edVinCodigo;
    QLabel* LGRUPO;
    QLabel* LCODIGO;
    QToolButton* btnconsultaPre;

    // The vínculo search; tests replace it. Returns the chosen row, or none.
    std::function<std::optional<selecao::Vinculo>(QWidget*)> pesquisa;
    selecao::Vinculo vinculo() const;

public slots:
    void btnconsultaPreClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void saiGrupo();
    void saiCodigo();
    data::Tdm& m_dm;
    bool m_limpaVazio;
};
