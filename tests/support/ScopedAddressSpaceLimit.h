#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace vxtest
{
/** Limits the process's address space to what it uses now plus some
    headroom (kHeadroom unless another is given), for as long as it lives,
    so that an allocation of a size a crafted file claims fails. Under the
    address sanitizer, which reserves its shadow memory up front, nothing
    is limited: a test executable caps the sanitizer's blocks instead (its
    max_allocation_size_mb option). */
class ScopedAddressSpaceLimit
{
public:
    static constexpr rlim_t kHeadroom = 256u << 20;

    explicit ScopedAddressSpaceLimit([[maybe_unused]] rlim_t headroom = kHeadroom)
    {
#if !defined(__SANITIZE_ADDRESS__)
        getrlimit(RLIMIT_AS, &m_old);
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t used = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                used = static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024u;
        rlimit limited = m_old;
        limited.rlim_cur = used + headroom;
        m_active = used > 0 && setrlimit(RLIMIT_AS, &limited) == 0;
#endif
    }

    ~ScopedAddressSpaceLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_AS, &m_old);
    }

    /** Whether the limit is in force. */
    bool isActive() const
    {
        return m_active;
    }

    ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
    ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

private:
    rlimit m_old{};
    bool m_active = false;
};
} // namespace vxtest
