// Shared main of the GUI test executables. JUCE must see an application
// instance factory before its first X11 use, or Xlib's default error handler
// ends the process on the first X error under a bare Xvfb. The window-manager
// atoms are interned first, as the editor does, so that windows declare their
// protocols without an X error; a test of the bare display itself sets
// VXGBX_BARE_DISPLAY to leave the display as the server made it. The
// application core makes its windows through the editor's window factory, as
// in the application.

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Main/EditorWindowFactory.h"
#include "platform/linux/x11/WindowManagerAtoms.h"
#include "tests/support/TestEnvironment.h"

namespace
{
juce::JUCEApplicationBase* createNoApplication()
{
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::fprintf(stderr, "GUI tests need a display (run them under Xvfb)\n");
        return 1;
    }
    vxtest::isolateUserFolders();
    if (std::getenv("VXGBX_BARE_DISPLAY") == nullptr)
        WindowManagerAtoms::internBeforeFirstWindow();
    juce::JUCEApplicationBase::createInstance = &createNoApplication;
    EditorWindowFactory windows;
    const ScopedWindowFactory installWindows(&windows);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
    vxtest::removeUserFolders();
    return result;
}
