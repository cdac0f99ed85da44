#pragma once
// Boxes the journal and ledger dialogs share: the period and a range of
// record numbers.

#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"
#include "reports/SelecaoRelatorio.h"

#include <QGroupBox>
#include <QLineEdit>
#include <optional>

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

} // namespace caixas
