/*
 * Lets the user choose a root folder, browse it as a tree, hear an audio file and load a file by
 * double click. A folder change builds a new tree over one contents list that is kept. A click can
 * arm a timer that starts the preview; a double click stops it and queues loadFile, which picks a
 * loader from the host's current page and the file's type. Preferences, player and host are looked
 * up at each use and may be absent. m_treeLock guards the replacing of the tree and the reading of
 * its selection.
 */
#include "common/GUI/Main/BrowserComponent.h"

#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Base/UserDocumentsFolder.h"
#include "common/Core/FileManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/SampleFileFilter.h"
#include "common/GUI/Controls/PanelBackground.h"

namespace
{
PreferencesData* getPreferences()
{
    return CTBXSingleton<PreferencesData>::sm_pInstance;
}
} // namespace

BrowserComponent::BrowserComponent()
{
    // Read before the first filenameComponentChanged call, which overwrites the stored last
    // folder.
    const auto initialFolder = getInitialTargetFolder();
    setWantsKeyboardFocus(true);

    m_folderChooser =
        std::make_unique<juce::FilenameComponent>("RootDirectorySelector", initialFolder, true, true, false,
                                                  juce::String(), juce::String(), juce::String());
    m_folderChooser->addListener(this);
    addAndMakeVisible(*m_folderChooser);
    // The stored history must be in the chooser before the first report below, because that report
    // writes the chooser's list back to the preferences.
    if (auto* preferences = getPreferences())
        m_folderChooser->setRecentlyUsedFilenames(preferences->m_sampleFileTreeHistories);

    m_filter = std::make_unique<SampleFileFilter>();

    m_playButton = std::make_unique<ImageToggleButton>("PlayStopButton");
    m_playButton->setButtonText("play");
    m_playButton->addListener(this);
    m_playButton->setToggleButtonImages(getImage("ButtonPreviewPlayOn"), getImage("ButtonPreviewPlayOnDown"),
                                        getImage("ButtonPreviewPlayOff"),
                                        getImage("ButtonPreviewPlayOffDown"));
    addAndMakeVisible(*m_playButton);

    m_autoPreview = std::make_unique<ImageToggleButton>("ToggleAutoPreview");
    m_autoPreview->setButtonText("Auto Preview");
    m_autoPreview->addListener(this);
    m_autoPreview->setColour(juce::ToggleButton::textColourId, juce::Colours::white);
    const auto on = getImage("ButtonWaveformOn");
    const auto off = getImage("ButtonWaveformOff");
    m_autoPreview->setToggleButtonImages(on, on, off, off);
    if (auto* preferences = getPreferences())
        m_autoPreview->setToggleState(preferences->m_sampleFileTreeAutoPreview, juce::dontSendNotification);
    addAndMakeVisible(*m_autoPreview);

    // The contents list is handed the filter and this thread, so both must exist before it and
    // outlive it.
    m_thread.startThread();
    m_contentsList = std::make_unique<vxgbx::FolderContentsList>(m_filter.get(), m_thread);
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    // The chooser does not report the folder it starts with: take it as its
    // first report, which builds the first tree.
    filenameComponentChanged(m_folderChooser.get());
}

BrowserComponent::~BrowserComponent()
{
    // Timer and messages are cut off first, as their handlers use the children deleted below.
    stopTimer();
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_folderChooser.reset();
    {
        const juce::ScopedLock lock(m_treeLock);
        m_tree.reset();
    }
    m_playButton.reset();
    m_autoPreview.reset();
    // Goes after the tree, which was built on a reference to it.
    m_contentsList.reset();
    // The rows and listings are gone: nothing uses the thread any more.
    m_thread.stopThread(10000);
    m_filter.reset();
}

juce::File BrowserComponent::getInitialTargetFolder()
{
    auto folder = getUserDocumentsFolder();
    if (auto* preferences = getPreferences())
    {
        const auto& stored = preferences->m_sampleFileTreeLastFolder;
        // The absolute-path test comes first because a juce::File must not be built from a
        // relative path. If the stored folder no longer exists, the documents folder is used.
        if (juce::File::isAbsolutePath(stored) && juce::File(stored).isDirectory())
            folder = juce::File(stored);
    }
    return folder;
}

void BrowserComponent::setRootDirectory(const juce::File& folder)
{
    {
        // The old tree goes before the list is pointed at the new folder, so it never shows a list
        // that changes under it. The lock covers the whole swap, which keeps playSelectedFile away
        // from a tree that is being deleted.
        const juce::ScopedLock lock(m_treeLock);
        if (m_tree != nullptr)
        {
            removeChildComponent(m_tree.get());
            m_tree.reset();
        }
        m_contentsList->setDirectory(folder, true, true);
        m_tree = std::make_unique<vxgbx::CustomFileTreeComponent>(*m_contentsList);
        m_tree->addListener(this);
        m_tree->setDragAndDropDescription(kDragDescription);
        m_tree->getViewport()->setScrollBarsShown(true, true);
        m_tree->getViewport()->setScrollBarThickness(12);
        addAndMakeVisible(*m_tree);
    }
    // The new tree has no bounds until this call.
    resized();
}

void BrowserComponent::paint(juce::Graphics& g)
{
    PanelBackground::draw(g, getImage("BackgroundBrowserTop"), getImage("BackgroundBrowserLoop"),
                          getImage("BackgroundBrowserBottom"), getHeight());
}

void BrowserComponent::resized()
{
    m_folderChooser->setBounds(11, 35, 217, 24);
    // The tree ends 13 above the bottom: at a height of 500 it runs from 59 for 428 and ends at
    // 487.
    if (m_tree != nullptr)
        m_tree->setBounds(11, 59, 215, getHeight() - 72);
    const auto play = m_playButton->getNormalImage();
    m_playButton->setBounds(12, 12, play.isValid() ? play.getWidth() : 64,
                            play.isValid() ? play.getHeight() : 17);
    const auto toggle = m_autoPreview->getNormalImage();
    m_autoPreview->setBounds(150, 12, toggle.isValid() ? toggle.getWidth() : 16,
                             toggle.isValid() ? toggle.getHeight() : 16);
}

void BrowserComponent::handleMessage(const juce::Message& message)
{
    switch (ApplicationMessage::idOf(message))
    {
    case MessageFileSaved:
    case MessageUpdateFileTree:
        if (m_tree != nullptr)
            m_tree->updateFileList();
        break;
    case MessageSetBrowserRootFolder:
        if (const auto* file = static_cast<const ApplicationMessage&>(message).getFile())
            setRootDirectory(*file);
        break;
    case MessagePreviewPlayerStarted:
        // The play button follows the player's messages and not the click, so a preview started
        // from the tree shows on it too.
        m_playButton->setToggleState(true, juce::dontSendNotification);
        break;
    case MessagePreviewPlayerStopped:
        m_playButton->setToggleState(false, juce::dontSendNotification);
        break;
    default:
        break;
    }
}

void BrowserComponent::buttonClicked(juce::Button* button)
{
    if (button == m_playButton.get())
    {
        if (isPreviewPlaying())
            stopPreview();
        else
            playSelectedFile();
    }
    else if (button == m_autoPreview.get())
    {
        // The state is flipped here and stored in the preferences, because fileClicked reads the
        // preference and not the button.
        const bool state = !m_autoPreview->getToggleState();
        if (auto* preferences = getPreferences())
            preferences->m_sampleFileTreeAutoPreview = state;
        m_autoPreview->setToggleState(state, juce::dontSendNotification);
    }
}

void BrowserComponent::filenameComponentChanged(juce::FilenameComponent*)
{
    if (auto* preferences = getPreferences())
    {
        preferences->m_sampleFileTreeLastFolder = m_folderChooser->getCurrentFile().getFullPathName();
        preferences->m_sampleFileTreeHistories = m_folderChooser->getRecentlyUsedFilenames();
    }
    setRootDirectory(m_folderChooser->getCurrentFile());
}

void BrowserComponent::fileClicked(const juce::File& file, const juce::MouseEvent& e)
{
    if (m_tree != nullptr)
        BrowserDrag::setFile(*m_tree, file);
    // The delay leaves time for a drag or a double click, either of which keeps the preview from
    // starting. A further click restarts the countdown.
    if (auto* preferences = getPreferences();
        preferences != nullptr && preferences->m_sampleFileTreeAutoPreview)
        startTimer(kPreviewDelayMilliseconds);
    m_clickX = e.x;
    m_clickY = e.y;
}

void BrowserComponent::timerCallback()
{
    // A JUCE timer repeats until stopped, so this makes it fire once per click.
    stopTimer();
    // During a drag the preview is skipped; without a drag container the file simply plays.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || !container->isDragAndDropActive())
        playSelectedFile();
}

void BrowserComponent::mouseMove(const juce::MouseEvent& e)
{
    // Distance is counted as across plus down, so 3 and 4 make 7. A running timer means that the
    // preview is still due, and stopping it keeps the file from being started twice.
    if (std::abs(e.x - m_clickX) + std::abs(e.y - m_clickY) >= kEarlyStartDistance && isTimerRunning())
    {
        stopTimer();
        playSelectedFile();
    }
}

void BrowserComponent::playSelectedFile()
{
    // The selection is copied under the lock, which is released before the player is called.
    juce::File file;
    {
        const juce::ScopedLock lock(m_treeLock);
        if (m_tree != nullptr)
            file = m_tree->getSelectedFile();
    }
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    // An empty selection, a folder and a file of another type, sample data included, are passed
    // over silently.
    if (file == juce::File() || file.isDirectory() || formats == nullptr ||
        formats->getFileType(file) != kFileTypeAudioFile)
        return;
    startPreview(file);
}

bool BrowserComponent::isPreviewPlaying()
{
    auto* player = getAudioPlayerManager();
    return player != nullptr && player->isPreviewPlaying();
}

void BrowserComponent::startPreview(const juce::File& file)
{
    auto* player = getAudioPlayerManager();
    if (player == nullptr)
        return;
    // A player that is already running gets the new file but no second playPreview.
    player->setCurrentPreviewFile(file);
    if (!player->isPreviewPlaying())
        player->playPreview();
}

void BrowserComponent::stopPreview()
{
    if (auto* player = getAudioPlayerManager())
        player->stopPreview();
}

// Decides from the page and the type alone. A bank loads on whatever page is open, while the other
// types need their own: an audio file gives loadSample on page 1 but loadNothing on page 3, where
// a MIDI file gives importPattern.
BrowserComponent::LoadAction BrowserComponent::getLoadAction(int page, int fileType)
{
    switch (fileType)
    {
    case kFileTypeSampleData:
    case kFileTypeAudioFile:
        return page == 1 ? loadSample : loadNothing;
    case kFileTypeBankData:
        return loadBank;
    case kFileTypeSequenceSet:
        return page == 3 ? loadPatternSet : loadNothing;
    case kFileTypeMidiFile:
        return page == 3 ? importPattern : loadNothing;
    default:
        return loadNothing;
    }
}

void BrowserComponent::fileDoubleClicked(const juce::File& file)
{
    {
        const juce::ScopedLock lock(m_treeLock);
        // The first click of the pair may have armed the timer or already started a preview.
        stopTimer();
        stopPreview();
    }
    // The loaders open modal boxes whose message loop may rebuild the tree and
    // delete the row whose callback is still running: load after it returns.
    juce::Component::SafePointer<BrowserComponent> self(this);
    juce::MessageManager::callAsync(
        [self, file]
        {
            // The pointer turns null if the browser is deleted before the queued call runs.
            if (self != nullptr)
                self->loadFile(file);
        });
}

void BrowserComponent::loadFile(const juce::File& file)
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    auto* files = host != nullptr ? host->getFileManager() : nullptr;
    // A folder named like a file only opens in the tree.
    if (formats == nullptr || files == nullptr || getGuiController() == nullptr || file.isDirectory())
        return;
    // The host needs no check of its own here, since files is null without one.
    const auto action = getLoadAction(host->getCurrentEditTargetType(), formats->getFileType(file));
    if (action == loadNothing)
        return;
    startLoad(action, file);
    // Looked up again because the controller may have gone while a loader's modal box was open.
    if (auto* still = getGuiController())
        still->setKeyFocusToCurrentEditComponent();
}

void BrowserComponent::startLoad(LoadAction action, const juce::File& file)
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* files = host != nullptr ? host->getFileManager() : nullptr;
    if (files == nullptr)
        return;
    switch (action)
    {
    case loadSample:
        // The target is the sample that is current when the queued load runs, not at the double
        // click.
        files->executeLoadSampleData(host->getCurrentSampleNumber(), file);
        break;
    case loadBank:
        files->executeLoadBankData(file, true);
        break;
    case loadPatternSet:
        files->executeLoadSequenceSet(file);
        break;
    case importPattern:
        files->executeImportSequenceFromSmf(host->getCurrentSequenceNumber(), file);
        break;
    case loadNothing:
        break;
    }
}
