#pragma once
// SIGTERM (a desktop logging out) and SIGINT end the program the way "Sair"
// does: the signal only wakes the event loop, which then runs `sair`.

#include <QObject>
#include <functional>

class QSocketNotifier;

class SinaisDeSaida : public QObject {
    Q_OBJECT
public:
    // Installed after the data module has connected, so these handlers
    // replace the database engine's own (which would shut the engine down
    // under open windows). The previous handlers come back on destruction.
    explicit SinaisDeSaida(std::function<void()> sair, QObject* parent = nullptr);
    ~SinaisDeSaida() override;

private:
    std::function<void()> m_sair;
    QSocketNotifier* m_notifier = nullptr;
};
