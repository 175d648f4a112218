/*
 * Adapts JUCE's DocumentWindow to a native title bar, whose frame lies outside the component's
 * bounds, and corrects limits and centring for it. The window also acts as a menu model itself:
 * setMenuBar registers it as a listener on the given model, and the menu methods forward to that
 * model. Whoever sets a model must keep it alive until another, or null, is set or the window is
 * destroyed.
 */
#include "common/GUI/Main/NativeDocumentWindow.h"

NativeDocumentWindow::NativeDocumentWindow(const juce::String& title, juce::Colour backgroundColour,
                                           int buttonsWanted, bool addToDesktop)
    : juce::DocumentWindow(title, backgroundColour, buttonsWanted, addToDesktop)
{
}

NativeDocumentWindow::~NativeDocumentWindow()
{
    if (m_menuModel != nullptr)
        m_menuModel->removeListener(this);
    // The bar made in setMenuBar has this window as its model, so it is removed while the window
    // can still act as one.
    juce::DocumentWindow::setMenuBar(nullptr);
}

void NativeDocumentWindow::setMenuBar(juce::MenuBarModel* model)
{
    if (m_menuModel != nullptr)
        m_menuModel->removeListener(this);
    m_menuModel = model;
    if (m_menuModel == nullptr)
    {
        // Stops watching the command manager as well, so that its changes no longer reach a window
        // without menus.
        setApplicationCommandManagerToWatch(nullptr);
        juce::DocumentWindow::setMenuBar(nullptr);
        return;
    }
    m_menuModel->addListener(this);
    // The menus read the commands' enablement each time they open; watching
    // the manager keeps the bar itself current.
    setApplicationCommandManagerToWatch(getCommandManager());
    juce::DocumentWindow::setMenuBar(this);
}

int NativeDocumentWindow::getTitleBarHeight() const
{
    if (!isUsingNativeTitleBar())
        return juce::DocumentWindow::getTitleBarHeight();
    auto* peer = getPeer();
    // No native window exists yet, so there is no frame to measure. A peer that cannot tell its
    // frame size also gives 0.
    if (peer == nullptr)
        return 0;
    const auto frame = peer->getFrameSizeIfPresent();
    return frame ? frame->getTop() : 0;
}

juce::BorderSize<int> NativeDocumentWindow::getBorderThickness()
{
    // The system draws the frame, so the content may fill the full width of the component.
    if (isUsingNativeTitleBar())
        return {};
    return juce::DocumentWindow::getBorderThickness();
}

void NativeDocumentWindow::setResizeLimits(int minimumWidth, int minimumHeight, int maximumWidth,
                                           int maximumHeight)
{
    m_minimumWidth = minimumWidth;
    m_minimumHeight = minimumHeight;
    m_maximumWidth = maximumWidth;
    // The caller gives the room for the window with its title bar, but a native bar is not part of
    // the bounds being limited. A maximum of 1040 with a bar of 30 leaves 1010.
    m_maximumHeight = maximumHeight - getTitleBarHeight();
    juce::DocumentWindow::setResizeLimits(minimumWidth, minimumHeight, maximumWidth, m_maximumHeight);
}

void NativeDocumentWindow::centreWithSize(int width, int height, int monitorIndex)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    if (displays.isEmpty())
        return;
    // An index beyond the last display falls back to the last one, and a negative index to the
    // first.
    const auto area = displays[juce::jlimit(0, displays.size() - 1, monitorIndex)].userArea;
    // Adding the title bar height centres the frame and not just the bounds. With an area 1040
    // high, a height of 540 and a bar of 30, y is 265: the bar starts at 235, and 235 also remain
    // below.
    setBoundsConstrained({area.getX() + (area.getWidth() - width) / 2,
                          area.getY() + (area.getHeight() - height + getTitleBarHeight()) / 2, width,
                          height});
}

void NativeDocumentWindow::toggleZoom()
{
    if (isMinimised())
        setMinimised(false);
    if (isFullScreen())
    {
        setFullScreen(false);
        // Only the size is put back, and only when one was recorded on the way into full screen.
        if (m_savedWidth > 0 && m_savedHeight > 0)
            setSize(m_savedWidth, m_savedHeight);
        m_zoomed = false;
        return;
    }
    // Must be read before setFullScreen changes the bounds.
    m_savedWidth = getWidth();
    m_savedHeight = getHeight();
    setFullScreen(true);
    m_zoomed = true;
}

// The modified flag is ignored; only the name reaches the title.
void NativeDocumentWindow::setNameAndModified(const juce::String& name, bool)
{
    setName(name);
}

juce::StringArray NativeDocumentWindow::getMenuBarNames()
{
    return m_menuModel != nullptr ? m_menuModel->getMenuBarNames() : juce::StringArray();
}

juce::PopupMenu NativeDocumentWindow::getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName)
{
    // Runs before the model is asked, so its effects are in place when the menu is built.
    menuOpening();
    return m_menuModel != nullptr ? m_menuModel->getMenuForIndex(topLevelMenuIndex, menuName)
                                  : juce::PopupMenu();
}

void NativeDocumentWindow::menuItemSelected(int menuItemID, int topLevelMenuIndex)
{
    if (m_menuModel != nullptr)
        m_menuModel->menuItemSelected(menuItemID, topLevelMenuIndex);
}

void NativeDocumentWindow::applicationCommandListChanged()
{
    juce::MenuBarModel::applicationCommandListChanged();
}

void NativeDocumentWindow::menuBarItemsChanged(juce::MenuBarModel*)
{
    // The bar made in setMenuBar listens to this window and not to the inner model, so the change
    // is passed on under the window's own name.
    menuItemsChanged();
}
