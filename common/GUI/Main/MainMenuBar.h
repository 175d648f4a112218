#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window's menu bar. When a menu closes, the framework's bar lights
    the title under the pointer as it finds it then; when the bar has not seen
    the pointer come in (it was over the menu, or over a window that has gone
    since), it never hears it leave either, and the title would stay lit. This
    bar lets go of such a title at once; the pointer's next move over the bar
    lights it again. */
class MainMenuBar : public juce::MenuBarComponent
{
public:
    explicit MainMenuBar(juce::MenuBarModel* menuModel);

    /** The framework's handling of a closed menu, then the title let go of when
        the bar does not see the pointer over it. */
    void handleCommandMessage(int commandId) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainMenuBar)
};
