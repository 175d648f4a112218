#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vxtest
{
/** Lets this process open no further descriptor for its lifetime, as when
    it has used up its share: the soft limit of descriptors is set to the
    lowest free one, so that the next open fails with EMFILE. */
class ScopedDescriptorLimit
{
public:
    ScopedDescriptorLimit()
    {
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowestFree < 0)
            return;
        ::close(lowestFree);
        if (getrlimit(RLIMIT_NOFILE, &m_old) != 0)
            return;
        rlimit none = m_old;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        m_limited = setrlimit(RLIMIT_NOFILE, &none) == 0;
    }

    ~ScopedDescriptorLimit()
    {
        if (m_limited)
            setrlimit(RLIMIT_NOFILE, &m_old);
    }

    /** Whether the limit is in force. */
    bool isLimited() const { return m_limited; }

    ScopedDescriptorLimit(const ScopedDescriptorLimit&) = delete;
    ScopedDescriptorLimit& operator=(const ScopedDescriptorLimit&) = delete;

private:
    rlimit m_old{};
    bool m_limited = false;
};
} // namespace vxtest
