// Loads the preferred SSE control word for a scope and restores the caller's word on every exit.
#pragma once

#include <cstdint>

class CControlWordGuard
{
public:
    CControlWordGuard();
    ~CControlWordGuard();
    CControlWordGuard(const CControlWordGuard&) = delete;
    CControlWordGuard& operator=(const CControlWordGuard&) = delete;

private:
    std::uint32_t m_saved = 0;
};
