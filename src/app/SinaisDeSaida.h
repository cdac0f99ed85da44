#pragma once
// SIGTERM (a desktop logging out) and SIGINT end the program the way "Sair"
// does: the signal is read by the event loop, which then runs `sair`.

#include <QObject>
#include <functional>

class QSocketNotifier;

class SinaisDeSaida : public QObject {
    Q_OBJECT
public:
    // Blocks SIGTERM and SIGINT in the calling thread and in every thread it
    // starts afterwards, so call it first thing in main. Signals that arrive
    // then stay pending until an object below reads them: no thread of the
    // database engine is ever interrupted by them (an interrupted engine
    // never finished detaching), and the engine's own handlers never run
    // under open windows.
    static void bloqueia();

    explicit SinaisDeSaida(std::function<void()> sair, QObject* parent = nullptr);
    ~SinaisDeSaida() override;

private:
    std::function<void()> m_sair;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
