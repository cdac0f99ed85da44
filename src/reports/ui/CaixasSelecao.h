#pragma once
// Boxes the journal and ledger dialogs share: the period and a range of
// record numbers.

#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"
#include "reports/SelecaoRelatorio.h"

#include <QGroupBox>
#include <QLineEdit>
#include <optional>

class TCaixaVinculo;

namespace caixas {

// "De" and "Até" date edits in a box titled `titulo`.
QGroupBox* periodo(QWidget* parent, const char* nome, const QString& titulo, ui::MaskEdit*& de, ui::MaskEdit*& ate);
// "De" and "Até" in a box, two edits taking digits.
QGroupBox* faixa(QWidget* parent, const char* nome, const QString& titulo, QLineEdit*& de, QLineEdit*& ate);

// The dialog's choices read by `escolhas`, or nothing after the box that
// says which typed value could not be read.
template <class Escolhas>
auto leEscolhas(Escolhas&& escolhas) -> std::optional<decltype(escolhas())>
{
    try {
        return escolhas();
    } catch (const selecao::ErroConversao& e) {
        ui::Messages::error(QStringLiteral("Atenção"), e.texto());
        return std::nullopt;
    }
}

// The period and vínculo last confirmed on dialog `tela` (common/EscolhasSalvas),
// put back in its edits; what was not saved or cannot be read stays as it is.
// `vinculo` may be null.
void restaura(const QString& tela, ui::MaskEdit* de, ui::MaskEdit* ate, TCaixaVinculo* vinculo);
// Keeps the dates (null: none) and the vínculo as typed.
void guarda(const QString& tela, const QDate& de, const QDate& ate, const selecao::Vinculo& vinculo);

} // namespace caixas
