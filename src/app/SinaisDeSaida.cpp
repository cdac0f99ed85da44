/*
 * Turns SIGTERM and SIGINT into a call made on the event loop. With the signals blocked, a
 * signalfd receives them instead, and a QSocketNotifier on that descriptor drains every pending
 * record and then runs sair once. When signalfd fails, no notifier is made and the signals simply
 * stay blocked and pending.
 */
#include "SinaisDeSaida.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t sinais()
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGINT);
    return s;
}

} // namespace

void SinaisDeSaida::bloqueia()
{
    const sigset_t s = sinais();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

SinaisDeSaida::SinaisDeSaida(std::function<void()> sair, QObject* parent) : QObject(parent), m_sair(std::move(sair))
{
    bloqueia(); // in case main did not: at least this thread reads them
    const sigset_t s = sinais();
    // The non-blocking descriptor lets the drain loop end when the queue is empty instead of
    // waiting.
    m_fd = ::signalfd(-1, &s, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        bool chegou = false;
        // Several signals that arrive together are all read, and together they cause a single call
        // to sair.
        while (::read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
            chegou = true;
        if (chegou && m_sair)
            m_sair();
    });
}

SinaisDeSaida::~SinaisDeSaida()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
