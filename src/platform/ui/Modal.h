#pragma once
// Every modal dialog a screen opens goes through here, so that tests can
// answer it (choose a row, press Ok) without a running event loop.

#include <QDialog>
#include <functional>

namespace ui {

class Modal {
public:
    using Handler = std::function<int(QDialog&)>;
    // The dialog's result: the handler's answer when one is installed, else exec().
    static int exec(QDialog& d)
    {
        Handler& h = handler();
        return h ? h(d) : d.exec();
    }
    static Handler& handler()
    {
        static Handler h;
        return h;
    }
};

// Answers the modal dialogs opened while it lives.
class ModalScript {
public:
    explicit ModalScript(Modal::Handler h) { Modal::handler() = std::move(h); }
    ~ModalScript() { Modal::handler() = nullptr; }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;
};

} // namespace ui
