#pragma once
// A full disk for the files this process writes, while it lives: each file
// holds `bytes` at most, and a write past them fails (EFBIG) instead of
// ending the process. The embedded database engine writes files of this
// process too, so the limit is held around the write under test only.

#include <csignal>
#include <sys/resource.h>

namespace testing {

class DiscoCheio {
public:
    explicit DiscoCheio(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_antes;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~DiscoCheio()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    DiscoCheio(const DiscoCheio&) = delete;
    DiscoCheio& operator=(const DiscoCheio&) = delete;

private:
    rlimit m_antes{};
    void (*m_sinal)(int) = SIG_DFL;
};

} // namespace testing
