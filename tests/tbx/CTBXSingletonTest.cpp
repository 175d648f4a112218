/*
 * Checks the counted lifetime of CTBXSingleton with one service that counts its constructions and
 * destructions and one whose constructor throws. The counters are static and never reset, so the
 * expected numbers assume a first run in the process.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "library/tbx/CTBXSingleton.h"

namespace
{
struct CountedService : CTBXSingleton<CountedService>
{
    CountedService() { ++constructed; }
    virtual ~CountedService() { ++destroyed; }
    static inline int constructed = 0;
    static inline int destroyed = 0;
};

struct FailingService : CTBXSingleton<FailingService>
{
    FailingService() { throw std::runtime_error("cannot start"); }
    virtual ~FailingService() = default;
};
} // namespace

TEST(CTBXSingleton, CountsEveryCreateAndDeletesOnTheLastDestroy)
{
    using Single = CTBXSingleton<CountedService>;
    // Destroying before anything was created must do nothing.
    Single::DestroyInstance();
    EXPECT_EQ(CountedService::constructed, 0);

    auto* first = Single::CreateInstance();
    auto* second = Single::CreateInstance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(CountedService::constructed, 1);

    Single::DestroyInstance();
    EXPECT_EQ(Single::sm_pInstance, first);
    EXPECT_EQ(CountedService::destroyed, 0);

    Single::DestroyInstance();
    EXPECT_EQ(Single::sm_pInstance, nullptr);
    EXPECT_EQ(CountedService::destroyed, 1);

    // One destroy too many must not push the count below zero, or later creates and destroys would
    // no longer pair up.
    Single::DestroyInstance();
    EXPECT_EQ(Single::sm_iRefCount, 0);
    EXPECT_EQ(CountedService::destroyed, 1);
}

TEST(CTBXSingleton, ThrowingConstructorLeavesNoInstanceAndNoCount)
{
    using Single = CTBXSingleton<FailingService>;
    // The exception reaches the caller, and neither pointer nor count may keep a trace of the
    // failed attempt.
    EXPECT_THROW(Single::CreateInstance(), std::runtime_error);
    EXPECT_EQ(Single::sm_pInstance, nullptr);
    EXPECT_EQ(Single::sm_iRefCount, 0);
}
