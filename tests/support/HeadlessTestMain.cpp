// Shared main of the headless test executables: JUCE's message manager runs on
// the test thread, so tests can post messages and run a dispatch loop.

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    vxtest::isolateUserFolders();
    // No test opens a real audio device unless it asks for one.
    setenv("VXGBX_NO_AUDIO", "1", 0);
    // Nor a display: without DISPLAY the window system would take ":0", which
    // may be a GUI test's X server that goes away in the middle of this run.
    setenv("DISPLAY", ":65535", 1);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    vxtest::removeUserFolders();
    return result;
}
