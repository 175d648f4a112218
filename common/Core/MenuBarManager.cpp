/*
 * Turns lists of command ids into the menus of the menu bar. getMenuForIndex() reads the page from
 * Host, asks getMenuItemIds() for the matching ids and makes a command item or a separator of
 * each. The id list depends on the index and the page alone, so it can be had without a Host or a
 * command manager.
 */
#include "common/Core/MenuBarManager.h"

#include "common/Core/CommandIds.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"

namespace
{
// Shares the id lists with the commands, so no command may have the id 0.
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
    const auto add = [&ids](std::initializer_list<int> items)
    {
        for (const int id : items)
            ids.add(id);
    };
    switch (index)
    {
    case fileMenu:
        add({CommandBankDataNew, CommandBankDataOpen, CommandBankDataSave, CommandBankDataSaveAs,
             kSeparator});
        // The groups bring their own separators, so two can meet: on the sample page two zeros
        // stand before CommandSampleLoad. PopupMenu::addSeparator() ignores one that follows
        // another, and the menu shows a single line.
        if (page == kSamplePage)
            add({kSeparator, CommandSampleLoad, CommandSampleSave, CommandSampleExportWav,
                 CommandSampleExportAiff});
        else if (page == kPatternPage)
            add({kSeparator, CommandSequenceLoad, CommandSequenceSave, CommandSequenceImportSmf,
                 CommandSequenceExportSmf});
        add({kSeparator, CommandGuiUpdateFileTree, kSeparator, CommandShowBankMemoryEdit});
        // Linux has no application menu: its items end the File menu.
        add({kSeparator, CommandPreferences, kSeparator, CommandQuit});
        break;
    case editMenu:
        add({CommandEditUndo, CommandEditRedo, kSeparator, CommandEditCut, CommandEditCopy, CommandEditPaste,
             CommandEditClear, kSeparator});
        if (page == kSamplePage)
            add({CommandSampleSelectAll, CommandSampleRangeToSelected, kSeparator,
                 CommandSampleSelectedToRange, kSeparator});
        break;
    case communicationMenu:
        if (page == kGlobalPage)
            add({CommandReceiveGlobal, CommandWriteGlobal});
        else
            add({CommandReceiveCurrentBank, CommandTransmitCurrentBank, kSeparator, CommandReceiveEditTarget,
                 CommandTransmitEditTarget});
        break;
    case helpMenu:
        ids.add(CommandAbout);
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
    // Without a GUI controller page 0 stands in. It equals none of the page constants, so the File
    // menu gets no sample or pattern items and the Communication menu gets the bank ones.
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
