/*
 * Builds and lays out the main window's content and owns its parts, with at most one edit page
 * alive at a time. changeEditPage destroys the old page before it makes the next, so the waveform
 * calls do nothing while a page other than the sample page is up. Bank files take one path whether
 * they come from the browser or the desktop: the drop posts a message to this component, and
 * handleMessage passes the file to the FileManager. The singletons used here may be absent, so
 * each is checked for null first.
 */
#include "common/GUI/Main/MainComponent.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/ActionManager.h"
#include "common/Core/FileManager.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/GUI/EffectPage/EffectEditComponent.h"
#include "common/GUI/Main/AboutComponent.h"
#include "common/GUI/Main/BankCommonComponent.h"
#include "common/GUI/Main/BrowserComponent.h"
#include "common/GUI/Main/BrowserDrag.h"
#include "common/GUI/Main/ChainedCommandTarget.h"
#include "common/GUI/Main/OverlayComponentHolder.h"
#include "common/GUI/PatternPage/PatternEditComponent.h"
#include "common/GUI/SamplePage/SampleEditComponent.h"

MainComponent::MainComponent() : juce::Component("MainComponent")
{
    m_browser = std::make_unique<BrowserComponent>();
    addAndMakeVisible(*m_browser);
    m_header = std::make_unique<BankCommonComponent>();
    addAndMakeVisible(*m_header);
    setWantsKeyboardFocus(true);

    int height = kDefaultHeight;
    if (auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance)
        height = preferences->m_showWaveformEditor ? preferences->m_windowHeightWithWaveformEditor
                                                   : preferences->m_windowHeight;
    // Triggers resized(), which uses the browser and the header without a null check, so both must
    // exist by now.
    setSize(kWidth, height);
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    // m_currentPageType starts at 0, so asking for 1 counts as a change and builds the sample
    // page.
    changeEditPage(1);
}

MainComponent::~MainComponent()
{
    // Unregistering comes first, so that the engine cannot call into a component that has already
    // lost its parts.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    // The overlay was given a bare pointer to the About component, so it goes before the component
    // it points to.
    m_overlay.reset();
    m_about.reset();
    m_currentPage = nullptr;
    m_patternPage.reset();
    m_effectPage.reset();
    m_samplePage.reset();
    m_header.reset();
    m_browser.reset();
    deleteAllChildren();
}

void MainComponent::changeEditPage(int type)
{
    if (type == m_currentPageType)
        return;
    if (m_currentPage != nullptr)
        removeChildComponent(m_currentPage);
    // This is a bare pointer into one of the three owners below, so it is cleared before they let
    // go of the page.
    m_currentPage = nullptr;
    m_samplePage.reset();
    m_effectPage.reset();
    m_patternPage.reset();

    switch (type)
    {
    case 1:
        m_samplePage = std::make_unique<SampleEditComponent>();
        m_currentPage = m_samplePage.get();
        break;
    case 2:
        m_effectPage = std::make_unique<EffectEditComponent>();
        m_currentPage = m_effectPage.get();
        break;
    case 3:
        m_patternPage = std::make_unique<PatternEditComponent>();
        m_currentPage = m_patternPage.get();
        break;
    case 0:
        break;
    default:
        // An unknown type, say 7, has already cost the old page by this point. Recording 0 keeps
        // the type in step with that, so a later request for the earlier page builds it again
        // instead of returning early.
        m_currentPageType = 0;
        return;
    }
    m_currentPageType = type;
    if (m_currentPage != nullptr)
    {
        addAndMakeVisible(m_currentPage);
        // A newly added child lands in front of its siblings, so a page switched in while About is
        // open would cover the overlay. Passing false raises the overlay without taking the
        // keyboard focus.
        if (m_overlay != nullptr)
            m_overlay->toFront(false);
    }
    // The new page has no bounds until the layout runs.
    resized();
}

void MainComponent::showAboutComponent()
{
    if (m_overlay != nullptr || m_about != nullptr)
        return;
    m_about = std::make_unique<AboutComponent>();
    m_overlay = std::make_unique<OverlayComponentHolder>(this, m_about.get(), juce::Colour(kOverlayColour));
    addAndMakeVisible(*m_overlay);
}

void MainComponent::hideAboutComponent()
{
    if (m_about == nullptr)
        return;
    m_overlay.reset();
    m_about.reset();
    // Deleting the About component can leave the focus nowhere, so it is taken back here for key
    // presses to keep arriving. JUCE expects a component to be showing when it grabs the focus.
    if (isShowing())
        grabKeyboardFocus();
}

void MainComponent::showWaveformEdit()
{
    if (m_samplePage != nullptr)
        m_samplePage->showWaveformEditComponent();
}

void MainComponent::hideWaveformEdit()
{
    if (m_samplePage != nullptr)
        m_samplePage->hideWaveformEditComponent();
}

bool MainComponent::isWaveformEditShowing() const
{
    return m_samplePage != nullptr && m_samplePage->isWaveformEditComponentShowing();
}

void MainComponent::setKeyFocusToCurrentEditComponent()
{
    if (m_currentPage != nullptr && m_currentPage->isShowing())
        m_currentPage->grabKeyboardFocus();
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackgroundColour));
}

void MainComponent::resized()
{
    const int height = getHeight();
    m_browser->setBounds(0, 0, kBrowserWidth, height);
    m_header->setBounds(kBrowserWidth, 0, m_header->getWidth(), m_header->getHeight());
    // The header brings its own size; the page takes the header's width and the height left below
    // it. In a window 540 high, a header of 100 would leave the page 440.
    if (m_currentPage != nullptr)
        m_currentPage->setBounds(kBrowserWidth, m_header->getHeight(), m_header->getWidth(),
                                 height - m_header->getHeight());
    if (m_overlay != nullptr)
        m_overlay->setBounds(getLocalBounds());
}

void MainComponent::handleMessage(const juce::Message& message)
{
    const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message);
    if (appMessage == nullptr)
        return;
    switch (appMessage->getId())
    {
    case MessageAboutClosed:
        hideAboutComponent();
        break;
    case MessageFilesDropped:
        if (const auto* file = appMessage->getFile())
        {
            auto* host = CTBXSingleton<Host>::sm_pInstance;
            if (auto* files = host != nullptr ? host->getFileManager() : nullptr)
                files->executeLoadBankData(*file, true);
        }
        break;
    default:
        break;
    }
}

juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    return ChainedCommandTarget::getActionManagerTarget();
}

// Without a format manager no file counts as a bank file, so every drop is turned down.
bool MainComponent::isBankFile(const juce::File& file)
{
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    return formats != nullptr && formats->getFileType(file) == kFileTypeBankData;
}

juce::File MainComponent::getDraggedBankFile(const SourceDetails& details)
{
    const auto file = BrowserDrag::getFile(details);
    return file != juce::File() && isBankFile(file) ? file : juce::File();
}

bool MainComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return getDraggedBankFile(details) != juce::File();
}

void MainComponent::itemDropped(const SourceDetails& details)
{
    // The file is worked out again from the drop's own details, as nothing is kept from the
    // earlier interest check.
    const auto file = getDraggedBankFile(details);
    // Posting lets the drop callback return to the drag source before the load begins. postMessage
    // takes ownership of the new message.
    if (file != juce::File())
        postMessage(new ApplicationMessage(MessageFilesDropped, file));
}

bool MainComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    // One bank file among several is enough to accept the drag. The absolute path test comes first
    // because juce::File expects a full path.
    for (const auto& path : files)
        if (juce::File::isAbsolutePath(path) && isBankFile(juce::File(path)))
            return true;
    return false;
}

void MainComponent::filesDropped(const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
    {
        if (juce::File::isAbsolutePath(path) && isBankFile(juce::File(path)))
        {
            postMessage(new ApplicationMessage(MessageFilesDropped, juce::File(path)));
            // Only the first bank file is taken: from a text file and two banks, the first bank
            // loads and the second is ignored.
            return;
        }
    }
}
