#pragma once

#include <sys/stat.h>

namespace vxtest
{
/** Sets the process's file-creation mask for its lifetime, then puts the old
    one back; processes started meanwhile inherit it. */
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};
} // namespace vxtest
