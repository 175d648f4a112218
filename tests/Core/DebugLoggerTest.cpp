/*
 * Logs 150 lines and checks that the oldest 50 are dropped, index 0 is the oldest kept and
 * clearing empties it.
 */
#include <gtest/gtest.h>

#include "common/Core/DebugLogger.h"

TEST(DebugLogger, KeepsTheLastHundredLines)
{
    DebugLogger logger;
    for (int i = 1; i <= 150; ++i)
        logger.logMessage("line " + juce::String(i));
    EXPECT_EQ(logger.getNumLogs(), 100);
    EXPECT_EQ(logger.getLog(0), "line 51");
    EXPECT_EQ(logger.getLog(99), "line 150");
    logger.clearLog();
    EXPECT_EQ(logger.getNumLogs(), 0);
}
