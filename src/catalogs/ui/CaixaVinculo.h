#pragma once
// The vínculo field: group and code edits, the look-up button, the names of
// both, and the checks on leaving each edit (an unknown part is told, then
// the search opens).

#include "reports/SelecaoRelatorio.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <optional>

namespace data { class Tdm; }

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
