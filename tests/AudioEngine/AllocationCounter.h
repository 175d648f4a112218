#pragma once

#include <cstddef>

namespace vxtest
{
/** Counts the allocations made through operator new, and the releases
    through operator delete, on this thread while it lives. */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    ScopedAllocationCount(const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator=(const ScopedAllocationCount&) = delete;

    std::size_t count() const;
    /** The largest single allocation, in bytes. */
    std::size_t largest() const;
    std::size_t releases() const;
};
} // namespace vxtest
