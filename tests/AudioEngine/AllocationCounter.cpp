/*
 * Replaces the global operator new and delete so that a test can count heap traffic on its own
 * thread. The plain and array forms go through allocate and the aligned ones through
 * allocateAligned, while the delete forms share release. The tallies are thread-local, so work on
 * other threads and direct malloc calls leave them unchanged. A ScopedAllocationCount switches
 * counting on and off but holds no state: a second one on the same thread resets the first one's
 * figures.
 */
#include "tests/AudioEngine/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool t_counting = false;
thread_local std::size_t t_count = 0;
thread_local std::size_t t_largest = 0;
thread_local std::size_t t_releases = 0;

void release(void* p) noexcept
{
    if (t_counting && p != nullptr)
        ++t_releases;
    std::free(p);
}

void* allocate(std::size_t size)
{
    if (t_counting)
    {
        ++t_count;
        t_largest = size > t_largest ? size : t_largest;
    }
    // A request for 0 bytes still needs a non-null pointer, and malloc(0) may return null, so one
    // byte is asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (t_counting)
    {
        ++t_count;
        t_largest = size > t_largest ? size : t_largest;
    }
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes at 64 become
    // 163 / 64 * 64 = 128. The tally keeps the 100.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form reports failure as null, so bad_alloc must not leave this noexcept
    // function.
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}

namespace vxtest
{
ScopedAllocationCount::ScopedAllocationCount()
{
    t_count = 0;
    t_largest = 0;
    t_releases = 0;
    t_counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    t_counting = false;
}

std::size_t ScopedAllocationCount::count() const
{
    return t_count;
}

std::size_t ScopedAllocationCount::largest() const
{
    return t_largest;
}

std::size_t ScopedAllocationCount::releases() const
{
    return t_releases;
}
} // namespace vxtest
