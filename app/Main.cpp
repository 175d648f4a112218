#include "app/Application.h"
#include "platform/linux/x11/WindowManagerAtoms.h"

namespace
{
juce::JUCEApplicationBase* createApplication()
{
    return new Application();
}
} // namespace

int main(int argc, char* argv[])
{
    // Before the window system opens the display: its windows then declare
    // the close protocol even when a window manager starts later.
    WindowManagerAtoms::internBeforeFirstWindow();
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
