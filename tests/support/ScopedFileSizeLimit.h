#pragma once

#include <csignal>
#include <sys/resource.h>

namespace vxtest
{
/** Limits the size of any file this process writes, for its lifetime: a
    write beyond the limit fails as on a full disk, even for a user who may
    write anywhere. SIGXFSZ is ignored meanwhile, so that the write returns
    an error instead of ending the process. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        m_limited = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (m_limited)
        {
            rlimit small = m_old;
            small.rlim_cur = bytes;
            m_limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
        }
    }

    ~ScopedFileSizeLimit()
    {
        if (m_limited)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

    /** Whether the limit is in force. */
    bool isLimited() const { return m_limited; }

    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_limited = false;
};
} // namespace vxtest
