/*
 * Checks how many change messages each TransmitNoticeManager setter sends and which notices are
 * set afterwards. A table pairs a change with its expected count and state, and one loop runs each
 * row against a new manager and a new listener on the shared message engine. A second test calls
 * the free functions while no Host exists.
 */
#include <gtest/gtest.h>

#include "common/Core/Host.h"
#include "common/Core/TransmitNoticeManager.h"
#include "tests/Core/MessageTestSupport.h"

namespace
{
struct Case
{
    const char* what;
    std::function<void(TransmitNoticeManager&)> change;
    int expectedBroadcasts;
    std::function<bool(const TransmitNoticeManager&)> expectedState;
};

// Looks from -2 to 39, past both ends of the valid range 0 to 35, so an index just outside it must
// also read as clear.
bool noneSet(const TransmitNoticeManager& notices)
{
    for (int n = -2; n < 40; ++n)
        if (notices.getSampleNotice(n))
            return false;
    return !notices.getPatternNotice();
}
} // namespace

TEST(TransmitNoticeManager, EverySetterBroadcastsOnceAndOutOfRangeSamplesNothing)
{
    const std::vector<Case> cases{
        {"sample 36", [](auto& m) { m.setSampleNotice(36, true); }, 0, noneSet},
        {"sample -1", [](auto& m) { m.setSampleNotice(-1, true); }, 0, noneSet},
        {"sample 0", [](auto& m) { m.setSampleNotice(0, true); }, 1,
         [](const auto& m) { return m.getSampleNotice(0) && !m.getSampleNotice(1); }},
        {"sample 35 set twice",
         [](auto& m)
         {
             m.setSampleNotice(35, true);
             m.setSampleNotice(35, true);
         },
         2, [](const auto& m) { return m.getSampleNotice(35); }},
        {"sample 5 cleared while clear", [](auto& m) { m.setSampleNotice(5, false); }, 1, noneSet},
        {"patterns", [](auto& m) { m.setPatternNotice(true); }, 1,
         [](const auto& m) { return m.getPatternNotice() && !m.getSampleNotice(0); }},
        {"patterns again",
         [](auto& m)
         {
             m.setPatternNotice(false);
             m.setPatternNotice(false);
         },
         2, noneSet},
        {"clear all 37",
         [](auto& m)
         {
             // 36 sample calls, one pattern call and a single message for the whole clear make 38.
             for (int n = 0; n < 36; ++n)
                 m.setSampleNotice(n, true);
             m.setPatternNotice(true);
             m.clearNotice();
         },
         38, noneSet},
    };

    vxtest::ScopedMessageEngine scope;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        vxtest::RecordingListener listener;
        scope.engine.addListener(&listener);
        TransmitNoticeManager notices;
        c.change(notices);
        vxtest::pumpPostedMessages();
        EXPECT_EQ(listener.count(MessageTransmitNoticeChanged), c.expectedBroadcasts);
        // The total is compared too, so a message with another id fails the row.
        EXPECT_EQ(listener.ids.size(), static_cast<size_t>(c.expectedBroadcasts));
        EXPECT_TRUE(c.expectedState(notices));
        scope.engine.removeListener(&listener);
    }
}

TEST(TransmitNoticeManager, TheFreeFunctionsDoNothingWithoutTheHost)
{
    // The test means nothing if an earlier one left a Host behind, so it stops here in that case.
    ASSERT_EQ(CTBXSingleton<Host>::sm_pInstance, nullptr);
    setSampleTransmitNotice(3, true);
    setPatternTransmitNotice(true);
    clearTransmitNotice();
    EXPECT_FALSE(getSampleTransmitNotice(3));
    EXPECT_FALSE(getPatternTransmitNotice());
}
