#pragma once
// Boxes the journal and ledger dialogs share: the period and a range of
// record numbers.

#include "platform/ui/MaskEdit.h"

#include <QGroupBox>
#include <QLineEdit>

namespace caixas {

// "De" and "Até" date edits in a box titled `titulo`.
QGroupBox* periodo(QWidget* parent, const char* nome, const QString& titulo, ui::MaskEdit*& de, ui::MaskEdit*& ate);
// "De" and "Até" in a box, two edits taking digits.
QGroupBox* faixa(QWidget* parent, const char* nome, const QString& titulo, QLineEdit*& de, QLineEdit*& ate);

} // namespace caixas
