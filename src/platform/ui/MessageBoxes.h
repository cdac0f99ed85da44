#pragma once
// The widget backend of Messages: modal QMessageBox with Portuguese buttons.

#include "Messages.h"

namespace ui {

class WidgetMessageBackend : public MessageBackend {
public:
    bool show(const MessageBox& box) override;
};

} // namespace ui
