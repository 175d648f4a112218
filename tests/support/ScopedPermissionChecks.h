#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vxtest
{
/** Makes the calling thread subject to the permission bits of files and
    folders for its lifetime, also when it runs as root: the capabilities
    that pass over them are taken out of the thread's effective set and put
    back at the end. For a user without them nothing changes. */
class ScopedPermissionChecks
{
public:
    ScopedPermissionChecks()
    {
        if (::syscall(SYS_capget, &m_header, m_old) != 0)
            return;
        __user_cap_data_struct checked[2] = {m_old[0], m_old[1]};
        for (const unsigned capability : {unsigned{CAP_DAC_OVERRIDE}, unsigned{CAP_DAC_READ_SEARCH}})
            checked[capability / 32].effective &= ~(1u << (capability % 32));
        m_active = ::syscall(SYS_capset, &m_header, checked) == 0;
    }

    ~ScopedPermissionChecks()
    {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_old);
    }

    /** Whether the permission bits hold for this thread. */
    bool isActive() const { return m_active; }

    ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
    ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_old[2]{};
    bool m_active = false;
};
} // namespace vxtest
