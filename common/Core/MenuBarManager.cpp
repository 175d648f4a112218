#include "common/Core/MenuBarManager.h"

#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"

namespace
{
constexpr int kSeparator = 0;
constexpr int kSamplePage = 1;
constexpr int kPatternPage = 3;
constexpr int kGlobalPage = 4;
} // namespace

const char* const MenuBarManager::m_menuNameKeys[4] = {"Menu_File", "Menu_Edit", "Menu_Communication",
                                                       "Menu_Help"};

juce::StringArray MenuBarManager::getMenuBarNames()
{
    juce::StringArray names;
    for (const auto* key : m_menuNameKeys)
        names.add(getLocalizedString(key));
    return names;
}

juce::Array<int> MenuBarManager::getMenuItemIds(int index, int page)
{
    juce::Array<int> ids;
    switch (index)
    {
    case fileMenu:
        ids.addArray({1, 2, 3, 4, kSeparator});
        if (page == kSamplePage)
            ids.addArray({kSeparator, 5, 6, 7, 8});
        else if (page == kPatternPage)
            ids.addArray({kSeparator, 9, 10, 11, 12});
        ids.addArray({kSeparator, 57, kSeparator, 24});
        // Linux has no application menu: its items end the File menu.
        ids.addArray({kSeparator, 64, kSeparator, 66});
        break;
    case editMenu:
        ids.addArray({15, 16, kSeparator, 17, 18, 19, 20, kSeparator});
        if (page == kSamplePage)
            ids.addArray({42, 44, kSeparator, 43, kSeparator});
        break;
    case communicationMenu:
        if (page == kGlobalPage)
            ids.addArray({40, 41});
        else
            ids.addArray({27, 28, kSeparator, 31, 32});
        break;
    case helpMenu:
        ids.add(65);
        break;
    default:
        break;
    }
    return ids;
}

juce::PopupMenu MenuBarManager::getMenuForIndex(int index, const juce::String&)
{
    juce::PopupMenu menu;
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* commands = host != nullptr ? host->getCommandManager() : nullptr;
    if (index < fileMenu || index > helpMenu)
    {
        jassertfalse;
        return menu;
    }
    if (commands == nullptr)
        return menu;
    const int page = host->getGuiController() != nullptr ? host->getCurrentEditTargetType() : 0;
    for (const int id : getMenuItemIds(index, page))
    {
        if (id == kSeparator)
            menu.addSeparator();
        else
            menu.addCommandItem(commands, id);
    }
    return menu;
}
