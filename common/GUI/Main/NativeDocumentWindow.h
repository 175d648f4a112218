#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A document window adapted to the desktop's window system: it forwards the
    menu bar to a model of its own choosing, so that a window can open its
    Preferences and About commands from the menu, measures its title bar
    from the window frame the system reports and centres itself on a
    monitor's work area. Title-bar clicks and zooming belong to the window manager. */
class NativeDocumentWindow : public juce::DocumentWindow,
                             private juce::MenuBarModel,
                             private juce::MenuBarModel::Listener
{
public:
    NativeDocumentWindow(const juce::String& title, juce::Colour backgroundColour, int buttonsWanted,
                         bool addToDesktop = true);
    ~NativeDocumentWindow() override;

    /** The command manager whose Preferences and About commands the menu
        carries; none by default. */
    virtual juce::ApplicationCommandManager* getCommandManager() { return nullptr; }
    virtual int getPreferencesCommandId() { return 0; }
    virtual int getAboutCommandId() { return 0; }
    virtual bool shouldDisableServiceMenu() { return true; }
    /** Called each time a menu of the bar is about to open. */
    virtual void menuOpening() {}

    /** Shows the model's menus in the window's menu bar (none for null). */
    void setMenuBar(juce::MenuBarModel* model);
    juce::MenuBarModel* getMenuBarModel() const { return m_menuModel; }

    /** The height of the native title bar as the window system reports its
        frame, 0 when it reports none; else the framework's title bar. */
    int getTitleBarHeight() const;
    juce::BorderSize<int> getBorderThickness() override;

    /** The window's limits; the maximum height loses the title bar's height. */
    void setResizeLimits(int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight);
    /** Centres the window on the work area of a monitor (the last one for a
        larger index), below the title bar. */
    void centreWithSize(int width, int height, int monitorIndex = 0);

    /** Enters or leaves full screen; leaving it restores the size it had before.
     */
    void toggleZoom();
    /** Sets the window's name; the window system keeps no modified mark of
        its own, so the name carries it. */
    void setNameAndModified(const juce::String& name, bool modified);

    int getMaximumWidth() const { return m_maximumWidth; }
    int getMaximumHeight() const { return m_maximumHeight; }
    int getMinimumWidth() const { return m_minimumWidth; }
    int getMinimumHeight() const { return m_minimumHeight; }

protected:
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;
    void applicationCommandListChanged() override;

private:
    void menuBarItemsChanged(juce::MenuBarModel* model) override;
    void menuCommandInvoked(juce::MenuBarModel*,
                            const juce::ApplicationCommandTarget::InvocationInfo&) override
    {
    }

    juce::MenuBarModel* m_menuModel = nullptr;
    int m_maximumWidth = 0;
    int m_maximumHeight = 0;
    int m_minimumWidth = 0;
    int m_minimumHeight = 0;
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    bool m_zoomed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NativeDocumentWindow)
};
