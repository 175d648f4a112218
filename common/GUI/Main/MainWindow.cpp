/*
 * Ties the main component, menu bar, look and feel and window height together. The height is kept
 * in PreferencesData, in one of two fields picked by m_showWaveformEditor: updateWindowSize
 * applies the field and resized() writes it back. MessageEngine messages refresh the title when
 * the data changes. Construction and destruction both depend on their order, because the
 * components draw with a look and feel and a menu model that this class owns.
 */
#include "common/GUI/Main/MainWindow.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/MenuBarManager.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Controls/CustomLookAndFeel.h"
#include "common/GUI/Controls/FocusMark.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainMenuBar.h"
#include "library/tbx/CTBXResource.h"

namespace
{
PreferencesData* getPreferences()
{
    return CTBXSingleton<PreferencesData>::sm_pInstance;
}
} // namespace

MainWindow::MainWindow()
    : NativeDocumentWindow("MainWindow", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true),
      m_menuBar(std::make_unique<MenuBarManager>()), m_lookAndFeel(std::make_unique<CustomLookAndFeel>())
{
    // The look and feel becomes everyone's default before the main component
    // builds its children, with the language's typeface chosen at start-up.
    if (const auto typeface = getLanguageSansSerifTypefaceName(); typeface.isNotEmpty())
        m_lookAndFeel->setDefaultSansSerifTypefaceName(typeface);
    juce::LookAndFeel::setDefaultLookAndFeel(m_lookAndFeel.get());
    m_focusMark = std::make_unique<FocusMark>();
    m_tooltip->watch(*this);
    // setContentOwned below hands ownership to the window; the member stays a bare pointer for
    // calls.
    m_mainComponent = new MainComponent();
    setDropShadowEnabled(true);
    setMenuBar(m_menuBar.get());
    // setMenuBar has just made a stock bar, which this call replaces. In the other order the stock
    // bar would replace this one. The window owns the new bar.
    setMenuBarComponent(new MainMenuBar(m_menuBar.get()));
    setContentOwned(m_mainComponent, true);
    // The title bar drawn by JUCE still counts in getHeight() here, so its height is taken off
    // before the native one replaces it.
    centreWithSize(getWidth(), getHeight() - getTitleBarHeight(), 0);
    setUsingNativeTitleBar(true);
    setResizable(true, false);
    // From here on resized() stores heights. Had it done so earlier, the passing sizes of the
    // set-up would have overwritten the remembered ones.
    m_constructing = false;
    m_lastFullScreen = isFullScreen();
    updateWindowSize();

    m_applicationName = "vexaGRAINBOX Editor";
    // The literal name stands when there are no string resources to look the localized one up in.
    if (CTBXSingleton<CTBXResource>::sm_pInstance != nullptr)
        m_applicationName = getLocalizedString("Common_ApplicationName");
    setName(m_applicationName);
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    setVisible(true);
    toFront(true);
}

MainWindow::~MainWindow()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_focusMark.reset();
    m_tooltip->forget(*this);
    // Deletes the main component while the look and feel it draws with still exists.
    clearContentComponent();
    m_mainComponent = nullptr;
    // Must precede the reset of m_menuBar: the base class destructor would otherwise call
    // removeListener on a model that is gone.
    setMenuBar(nullptr);
    // Another look and feel may have become the default since, and then it is left in place. Null
    // brings back JUCE's own default.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == m_lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    m_menuBar.reset();
    m_lookAndFeel.reset();
}

MainComponent* MainWindow::getMainComponent() const
{
    return m_mainComponent;
}

juce::Rectangle<int> MainWindow::getMainWorkArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {};
}

void MainWindow::updateWindowTitle()
{
    auto* dataCenter = getDataCenter();
    if (dataCenter == nullptr)
        return;
    auto fileName = dataCenter->getSavedFile().getFileName();
    // Data that has no saved file yet gives an empty name.
    if (fileName.isEmpty())
        fileName = getLocalizedString("Common_UntitledFileName");
    auto title = m_applicationName + " - " + fileName;
    if (dataCenter->isModified())
        title << " " << getLocalizedString("Common_WindowTitleModified");
    setName(title);
}

void MainWindow::updateWindowSize()
{
    // A full screen window keeps its size; leaving full screen posts a message that leads back
    // here.
    if (isFullScreen())
        return;
    auto* preferences = getPreferences();
    // Without preferences, both values stay at the 540 meant for a window with the waveform
    // editor.
    int target = kMinimumHeightWithWaveformEditor;
    int minimum = kMinimumHeightWithWaveformEditor;
    if (preferences != nullptr && !preferences->m_showWaveformEditor)
    {
        target = preferences->m_windowHeight;
        minimum = kMinimumHeight;
    }
    else if (preferences != nullptr)
    {
        target = preferences->m_windowHeightWithWaveformEditor;
    }
    const int workHeight = getMainWorkArea().getHeight();
    // The work area caps the remembered height and 420 is the floor in both states. With a work
    // area of 700, a target of 900 gives 700 and a target of 300 gives 420.
    const int height = juce::jmax(kMinimumHeight, juce::jmin(target, workHeight));
    setContentComponentSize(kWidth, height);
    const auto border = getContentComponentBorder();
    // Equal minimum and maximum widths fix the width. The limits apply to the whole window, while
    // the minimum is a content height, so the border's top and bottom are added to it.
    setResizeLimits(kWidth, border.getTopAndBottom() + minimum, kWidth, workHeight);
}

void MainWindow::showWaveformEdit()
{
    // Reads m_showWaveformEditor, so the caller must have set the preference before this call;
    // otherwise the height for the hidden editor is applied.
    updateWindowSize();
    if (m_mainComponent != nullptr)
        m_mainComponent->showWaveformEdit();
}

void MainWindow::hideWaveformEdit()
{
    if (m_mainComponent != nullptr)
        m_mainComponent->hideWaveformEdit();
    updateWindowSize();
}

bool MainWindow::isWaveformEditShowing() const
{
    return m_mainComponent != nullptr && m_mainComponent->isWaveformEditShowing();
}

void MainWindow::setKeyFocusToCurrentEditComponent()
{
    if (m_mainComponent != nullptr)
        m_mainComponent->setKeyFocusToCurrentEditComponent();
}

void MainWindow::handleMessage(const juce::Message& message)
{
    switch (ApplicationMessage::idOf(message))
    {
    case MessageDataChanged:
        updateWindowTitle();
        break;
    case MessageMainWindowResized:
        updateWindowSize();
        break;
    default:
        break;
    }
}

void MainWindow::closeButtonPressed()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    // Without a Host or its GuiController the question cannot be put, so the window stays open.
    if (host == nullptr || host->getGuiController() == nullptr || isModalDialogShowing())
        return;
    if (host->receiveQuitRequest())
        juce::JUCEApplicationBase::quit();
}

void MainWindow::resized()
{
    // The content is absent early in construction and again during destruction, and neither of
    // those sizes may reach the preferences.
    if (getContentComponent() != nullptr && !m_constructing)
    {
        const bool fullScreen = isFullScreen();
        if (fullScreen != m_lastFullScreen)
        {
            m_lastFullScreen = fullScreen;
            // The framework restores the old bounds after this call; the
            // height is applied again once it has.
            if (!fullScreen)
                postMessage(new ApplicationMessage(MessageMainWindowResized));
        }
        else if (!fullScreen && !isMinimised())
        {
            if (auto* preferences = getPreferences())
            {
                // Stores the content height without the border, the same measure updateWindowSize
                // applies. A window 584 high with a border of 24 stores 560. Full screen and
                // minimised sizes never get here, so they cannot replace the normal height.
                const int height = getHeight() - getContentComponentBorder().getTopAndBottom();
                if (preferences->m_showWaveformEditor)
                    preferences->m_windowHeightWithWaveformEditor = height;
                else
                    preferences->m_windowHeight = height;
            }
        }
    }
    NativeDocumentWindow::resized();
}

// The base class asks for this in setMenuBar, which already runs in the constructor. A null result
// leaves the window watching no command manager.
juce::ApplicationCommandManager* MainWindow::getCommandManager()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getCommandManager() : nullptr;
}
