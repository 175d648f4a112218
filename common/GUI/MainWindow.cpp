/*
 * Builds the main window around a MainComponent and sizes it through that content. Showing or
 * hiding the waveform editor first updates the content's flag and then calls applyWindowSize,
 * which reads the flag back to choose the height. The window owns its look and feel and its menu
 * model, so the destructor detaches both before the members go.
 */
#include "common/GUI/MainWindow.h"

#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/MenuBarManager.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/CustomLookAndFeel.h"
#include "common/GUI/MainComponent.h"

MainWindow::MainWindow()
    : juce::DocumentWindow("vexaGRAINBOX Editor/Zavorurid", juce::Colours::darkgrey,
                           juce::DocumentWindow::allButtons),
      m_lookAndFeel(std::make_unique<CustomLookAndFeel>()), m_menuBar(std::make_unique<MenuBarManager>())
{
    // The window's own look and feel becomes everyone's default before any
    // child exists, with the language's typeface the Host chose at start-up.
    if (const auto typeface = getLanguageSansSerifTypefaceName(); typeface.isNotEmpty())
        m_lookAndFeel->setDefaultSansSerifTypefaceName(typeface);
    juce::LookAndFeel::setDefaultLookAndFeel(m_lookAndFeel.get());
    setUsingNativeTitleBar(true);
    setMenuBar(m_menuBar.get());
    setResizable(false, false);
    auto* main = new MainComponent();
    main->setSize(kWidth, 420);
    // The window takes ownership of the content and, through the true argument, follows its size
    // from now on.
    setContentOwned(main, true);
    applyWindowSize();
    // Centring comes last because applyWindowSize may have changed the height.
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

MainWindow::~MainWindow()
{
    // Members are destroyed before the DocumentWindow base, which must not keep a pointer to the
    // deleted menu model.
    setMenuBar(nullptr);
    clearContentComponent();
    // Another default set in the meantime is left alone; null brings back JUCE's own.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == m_lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

MainComponent* MainWindow::getMainComponent() const
{
    return dynamic_cast<MainComponent*>(getContentComponent());
}

void MainWindow::showWaveformEdit()
{
    if (auto* main = getMainComponent())
        main->showWaveformEdit();
    applyWindowSize();
}

void MainWindow::hideWaveformEdit()
{
    if (auto* main = getMainComponent())
        main->hideWaveformEdit();
    applyWindowSize();
}

bool MainWindow::isWaveformEditShowing() const
{
    auto* main = getMainComponent();
    return main != nullptr && main->isWaveformEditShowing();
}

void MainWindow::setKeyFocusToCurrentEditComponent()
{
    if (auto* main = getMainComponent())
        main->setKeyFocusToCurrentEditComponent();
}

void MainWindow::applyWindowSize()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    // This is the flag, not the panel's existence: with the flag set on page 2 the window still
    // gets the taller height.
    const bool withEditor = isWaveformEditShowing();
    int height = withEditor ? 540 : 420;
    if (preferences != nullptr)
        height = withEditor ? preferences->m_windowHeightWithWaveformEditor : preferences->m_windowHeight;
    if (auto* main = getMainComponent())
        main->setSize(kWidth, height);
}

void MainWindow::closeButtonPressed()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    if (host == nullptr || isModalDialogShowing())
        return;
    // A refused request leaves the window open.
    if (host->receiveQuitRequest())
        juce::JUCEApplicationBase::quit();
}
