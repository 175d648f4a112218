#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window's menu bar: File, Edit, Communication and Help, each
    filled with command items every time it opens, so that the items show the
    commands' current names, keys and enabled states. What a menu holds
    follows the current edit page. */
class MenuBarManager : public juce::MenuBarModel
{
public:
    /** The menu indices. */
    enum MenuIndex
    {
        fileMenu = 0,
        editMenu = 1,
        communicationMenu = 2,
        helpMenu = 3
    };

    /** The keys of the menus' names, by index. */
    static const char* const m_menuNameKeys[4];

    MenuBarManager() = default;
    ~MenuBarManager() override = default;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int, int) override {}

    /** The ids of a menu's items for the page, 0 standing for a separator. */
    static juce::Array<int> getMenuItemIds(int index, int page);

    JUCE_DECLARE_NON_COPYABLE(MenuBarManager)
};
