/*
 * Builds the program's managers and singletons in dependency order, takes them down again, and
 * holds the state they share: current sequence, sample selection, wave view and the file to open.
 * Changes to that state go through the methods here, which update the audio player where needed
 * and then broadcast MessageDataChanged. Documents arrive as messages, pass through the open
 * request queue and end in openShouldOpenFile(), which chooses the action by file type. The queue
 * waits while a modal dialog is up and is resumed through modalDialogClosed(). After construction
 * isReady() must be asked, since build() can stop early without throwing.
 */
#include "common/Core/Host.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/UndoableBankEdits.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/AudioEngine/QuickTimeManager.h"
#include "common/AudioEngine/V4807AudioDeviceManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/Exception.h"
#include "common/Base/MessageEngine.h"
#include "common/Base/PreferencesFolder.h"
#include "common/Base/StringTable.h"
#include "common/Core/ActionManager.h"
#include "common/Core/ApplicationEnvironment.h"
#include "common/Core/DebugLogger.h"
#include "common/Core/FileDiscardChecker.h"
#include "common/Core/FileManager.h"
#include "common/Core/FontManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/ImageResourceManager.h"
#include "common/Core/LifecycleJournal.h"
#include "common/Core/OpenRequestQueue.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/Core/WindowFactory.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/AudioBufferIdManager.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/FileBasedStoredBankData.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/SampleImportExportManager.h"
#include "common/DataCenter/SampleSet.h"
#include "common/GUI/Dialogs/MessageDisplay.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/UsbSession/DeviceChangeNotifier.h"
#include "common/UsbSession/TransferEnvironment.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "library/tbx/CTBXClipboard.h"
#include "library/tbx/CTBXResource.h"
#include "platform/userstore/ClipboardFileStore.h"

namespace
{
/** Creates a manager and notes it in the lifecycle journal. */
template <class T, typename... Args>
std::unique_ptr<T> createManager(const char* name, Args&&... args)
{
    // The journal entry follows the construction, so a constructor that throws leaves no "create"
    // line.
    auto manager = std::make_unique<T>(std::forward<Args>(args)...);
    LifecycleJournal::record(juce::String("create ") + name);
    return manager;
}

/** Deletes a manager, if there is one, and notes it in the lifecycle journal. */
template <class T>
void destroyManager(std::unique_ptr<T>& manager, const char* name)
{
    // Accepting an empty pointer lets tearDown() run over a Host that was only partly built.
    if (manager == nullptr)
        return;
    // reset() empties the pointer before it deletes the object, so a callback that runs during the
    // destructor and tests the member finds null.
    manager.reset();
    LifecycleJournal::record(juce::String("destroy ") + name);
}
} // namespace

template <class T>
void Host::createSingleton(const char* name)
{
    CTBXSingleton<T>::CreateInstance();
    // Entered only once the instance exists, so m_singletons lists exactly what has to be
    // destroyed, in order of creation.
    m_singletons.emplace_back(name, [] { CTBXSingleton<T>::DestroyInstance(); });
    LifecycleJournal::record(juce::String("create ") + name);
}

void Host::releaseLastSingleton()
{
    // Name and function are copied out because pop_back() destroys the entry, and both are still
    // needed after it.
    auto [name, destroy] = m_singletons.back();
    m_singletons.pop_back();
    destroy();
    LifecycleJournal::record("destroy " + name);
}

// The queue is made before build() runs, and its two callbacks read members that may still be
// null; canOpenFileNow() tests for that.
Host::Host()
    : m_openRequests(std::make_unique<OpenRequestQueue>([this] { return canOpenFileNow(); },
                                                        [this](const juce::File& file)
                                                        {
                                                            m_fileToOpen = file;
                                                            openShouldOpenFile();
                                                        }))
{
    try
    {
        build();
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so what build() had
        // made is taken down here before the exception goes on.
        tearDown();
        throw;
    }
}

Host::~Host()
{
    tearDown();
}

// The order of creation matters. FontManager, for example, reads its table through CTBXResource in
// its constructor and would be left with default fonts if it came first. Singletons are destroyed
// in reverse, so a new one belongs after those it uses.
void Host::build()
{
    createSingleton<QuickTimeManager>("QuickTimeManager");
    createSingleton<CTBXResource>("CTBXResource");
    createSingleton<ImageResourceManager>("ImageResourceManager");
    createSingleton<FontManager>("FontManager");
    createSingleton<DebugLogger>("DebugLogger");
    loadFrameworkStrings();
    // With no logger set, juce::Logger::writeToLog() falls back to the default debug output.
    juce::Logger::setCurrentLogger(nullptr);
    // An empty name leaves the look and feel's own sans serif choice in place.
    if (const auto typeface = getLanguageSansSerifTypefaceName(); typeface.isNotEmpty())
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName(typeface);

    createSingleton<CTBXClipboard>("CTBXClipboard");
    if (auto* clipboard = CTBXSingleton<CTBXClipboard>::sm_pInstance)
    {
        clipboard->setStore(std::make_unique<ClipboardFileStore>());
        // The clipboard object gets its access to the system's text clipboard as two functions,
        // one to write and one to read.
        clipboard->setTextAccess([](const juce::String& text)
                                 { juce::SystemClipboard::copyTextToClipboard(text); },
                                 [] { return juce::SystemClipboard::getTextFromClipboard(); });
    }
    createSingleton<MessageEngine>("MessageEngine");
    createSingleton<PreferencesData>("PreferencesData");
    createSingleton<FileFormatManager>("FileFormatManager");
    m_stringTable = createManager<StringTable>("StringTable", "ParameterStrings");
    createSingleton<AudioBufferIdManager>("AudioBufferIdManager");
    // Set before the DataCenter is made, so a warning raised while the stored banks are prepared
    // has somewhere to go. tearDown() clears it only after the DataCenter is gone.
    FileBasedStoredBankData::setWarningReporter(
        [](const juce::String& key) { showMessageBox(key, juce::AlertWindow::WarningIcon, false); });
    m_dataCenter = createManager<DataCenter>("DataCenter", m_stringTable.get());
    m_dataCenter->setEdits(std::make_unique<UndoableBankEdits>());

    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    m_receiveBankSelection = createManager<ReceiveBankSelectionState>("ReceiveBankSelectionState");
    // A folder is restored only if one was remembered; juce::File is not built from an empty path.
    if (preferences != nullptr && preferences->m_lastBankReceiveTargetFolder.isNotEmpty())
        m_receiveBankSelection->setTargetFolder(juce::File(preferences->m_lastBankReceiveTargetFolder));
    m_writeBankSelection = createManager<WriteBankSelectionState>("WriteBankSelectionState");

    // Bank data that is not ready ends the build without an exception: the DataCenter is removed
    // and everything below stays null. isReady() then returns false, and the destructor still
    // cleans up the first part.
    if (auto* allData = m_dataCenter->getAllData(); allData != nullptr && !allData->isReady())
    {
        destroyManager(m_dataCenter, "DataCenter");
        return;
    }

    createSingleton<V4807AudioDeviceManager>("V4807AudioDeviceManager");
    m_audioPlayerManager = createManager<AudioPlayerManager>(
        "AudioPlayerManager", preferences != nullptr ? preferences->getAudioPreferences() : nullptr);
    // The check is kept and asked later, and the GuiController is made further down and destroyed
    // before the player, hence the null test inside. The sample editor counts as showing only on
    // page 1 with the waveform editor up.
    m_audioPlayerManager->setSampleEditorShowingCheck(
        [this]
        {
            return m_guiController != nullptr && m_guiController->getCurrentEditPage() == 1 &&
                   m_guiController->isWaveformEditShowing();
        });
    m_audioPlayerManager->setSampleSelectionSource([this] { return getSampleSelectedStatus(); });
    m_sampleImportExportManager = createManager<SampleImportExportManager>("SampleImportExportManager");

    createSingleton<DeviceChangeNotifier>("DeviceChangeNotifier");
    m_usbSessionManager = createManager<UsbSessionManager>("UsbSessionManager");
    // Only Exception is absorbed here; any other type reaches the constructor, which tears
    // everything down.
    try
    {
        m_usbSessionManager->openUsbPort();
    }
    catch (const Exception&)
    {
        // No instrument at start-up: it can be attached later.
    }

    m_commandManager = createManager<juce::ApplicationCommandManager>("ApplicationCommandManager");
    // Old transactions are dropped once the history exceeds 10000000 units, but the newest one is
    // kept even if it is larger than that by itself.
    m_undoManager = createManager<juce::UndoManager>("UndoManager", 10000000, 1);
    m_undoManager->addChangeListener(this);

    // Comes after the data, audio, USB, command and undo managers exist and before the action and
    // file managers are made.
    ApplicationEnvironment::install(*this);

    m_actionManager = createManager<ActionManager>("ActionManager");
    m_fileManager = createManager<FileManager>("FileManager");
    // Registration needs both objects, so it waits for the ActionManager although the command
    // manager is older.
    m_commandManager->registerAllCommandsForTarget(m_actionManager.get());

    if (preferences != nullptr)
    {
        // The stored scale is clamped because a preferences value may be out of range: 0 becomes
        // 1, and anything above kMaxWaveGraphViewScale becomes that limit.
        m_waveGraphViewInfo.setScale(
            juce::jlimit(1, kMaxWaveGraphViewScale, preferences->m_waveGraphViewScale));
        m_audioPlayerManager->setPlaySelection(preferences->m_audioPlaySelection);
    }

    m_guiController = createManager<GuiController>("GuiController");
    ModalBracket::setCurrent(m_guiController.get());
    // Registered as the last step, so open requests reach handleMessage() only when the managers
    // they need exist.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
}

// Runs after a full build, an early return or an exception, so each step has to cope with what was
// never made. Dependants go before what they use: windows first, then actions and commands, the
// USB session, audio, data and finally the remaining singletons.
void Host::tearDown()
{
    ActionEnvironment::restoreDefaults();
    TransferEnvironment::restoreDefaults();
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);

    m_debugWindow.reset();
    // Cleared before the controller is deleted so that no modal call reaches a dead object, and
    // only if the current bracket is this controller; one set by others stays.
    if (m_guiController != nullptr && ModalBracket::getCurrent() == m_guiController.get())
        ModalBracket::setCurrent(nullptr);
    destroyManager(m_guiController, "GuiController");
    destroyManager(m_fileManager, "FileManager");
    destroyManager(m_actionManager, "ActionManager");
    if (m_undoManager != nullptr)
        m_undoManager->removeChangeListener(this);
    destroyManager(m_undoManager, "UndoManager");
    destroyManager(m_commandManager, "ApplicationCommandManager");
    destroyManager(m_usbSessionManager, "UsbSessionManager");
    // The notifier is released here, ahead of the audio and data managers, instead of in the loop
    // at the end. It is the last singleton build() creates, so it is at the back whenever it
    // exists; after an early return the back is another one and nothing happens.
    if (!m_singletons.empty() && m_singletons.back().first == "DeviceChangeNotifier")
        releaseLastSingleton();

    destroyManager(m_sampleImportExportManager, "SampleImportExportManager");
    destroyManager(m_audioPlayerManager, "AudioPlayerManager");
    destroyManager(m_receiveBankSelection, "ReceiveBankSelectionState");
    destroyManager(m_writeBankSelection, "WriteBankSelectionState");
    destroyManager(m_dataCenter, "DataCenter");
    FileBasedStoredBankData::setWarningReporter(nullptr);
    destroyManager(m_stringTable, "StringTable");

    // Goes from the newest to the oldest, so FontManager is destroyed before CTBXResource, and
    // QuickTimeManager last.
    while (!m_singletons.empty())
        releaseLastSingleton();
}

void Host::loadFrameworkStrings()
{
    auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance;
    if (resource == nullptr)
        return;
    juce::HeapBlock<char> buffer(kLocalizedStringReadBufferSize);
    const int read =
        resource->Load("GuiLocalizedStrings", "txt", buffer.get(), kLocalizedStringReadBufferSize, nullptr);
    // Zero or a negative count leaves JUCE's current mappings as they are.
    if (read > 0)
    {
        const auto text = juce::String::createStringFromData(buffer.get(), read);
        // JUCE takes ownership of the object and deletes it when other mappings are set. The false
        // makes the lookup of keys case-sensitive.
        juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(text, false));
    }
}

AudioEngine* Host::getAudioEngine() const
{
    return m_audioPlayerManager != nullptr ? m_audioPlayerManager->getAudioEngine() : nullptr;
}

bool Host::isEnableQuickTime() const
{
    auto* quickTime = CTBXSingleton<QuickTimeManager>::sm_pInstance;
    return quickTime != nullptr && quickTime->isEnabled();
}

int Host::getCurrentSampleNumber() const
{
    auto* bank = m_dataCenter != nullptr ? m_dataCenter->getCurrentBank() : nullptr;
    auto* samples = bank != nullptr ? bank->getSampleSet() : nullptr;
    // 0 is also a valid index, so callers cannot tell the first sample from a missing bank.
    return samples != nullptr ? samples->getCurrentIndex() : 0;
}

int Host::getCurrentEditTargetType() const
{
    // Needs a Host whose build() got as far as the GuiController; no fallback page is returned.
    jassert(m_guiController != nullptr);
    return m_guiController->getCurrentEditPage();
}

void Host::changeEditTargetType(int type)
{
    // The cast covers both ends of the range in one test: -1 becomes 4294967295 and is refused
    // like 5.
    if (static_cast<unsigned>(type) > 4u || m_guiController == nullptr ||
        type == m_guiController->getCurrentEditPage())
        return;
    const int oldType = m_guiController->getCurrentEditPage();
    m_guiController->changeEditPage(type);
    // The controller may refuse the change, for instance under an overlay. Reading the page back
    // keeps listeners from being told of a change that did not happen.
    if (m_guiController->getCurrentEditPage() == oldType)
        return;
    broadcastChangeMessage();
    // Leaving the sample page ends its playback; changes between other pages do not touch the
    // player.
    if (oldType == 1 && m_audioPlayerManager != nullptr)
        m_audioPlayerManager->stopSample();
}

void Host::changeCurrentSequence(int sequence)
{
    // Accepts 0 to 15; negative numbers become large unsigned values and are refused too.
    if (static_cast<unsigned>(sequence) > 15u || sequence == m_currentSequence)
        return;
    m_currentSequence = sequence;
    broadcastChangeMessage();
}

void Host::changeCurrentSample(int sample)
{
    auto* bank = m_dataCenter != nullptr ? m_dataCenter->getCurrentBank() : nullptr;
    auto* samples = bank != nullptr ? bank->getSampleSet() : nullptr;
    // Accepts 0 to 35. Choosing the current sample again returns here, so its selection is not
    // lost.
    if (static_cast<unsigned>(sample) > 35u || samples == nullptr || sample == samples->getCurrentIndex())
        return;
    samples->setCurrentIndex(sample);
    if (m_audioPlayerManager != nullptr)
        m_audioPlayerManager->setCurrentSampleNumber(sample);
    // The old selection belongs to the previous sample and is replaced by a fresh one. This call
    // also sends the change message, which is why there is no broadcast of its own here.
    setSampleSelectedStatus(WaveSelectedStatus());
}

void Host::setSampleSelectedStatus(const WaveSelectedStatus& status)
{
    // Stored before the player is notified, because the player gets the selection back through the
    // source set in build(), which reads this member.
    m_sampleSelectedStatus = status;
    if (m_audioPlayerManager != nullptr)
        m_audioPlayerManager->waveSelectedRangeChanged();
    broadcastChangeMessage();
}

void Host::clearSampleSelectedStatus()
{
    // Works on a copy and goes through the setter, so that the player and the listeners hear of it
    // as of any other selection change.
    auto status = m_sampleSelectedStatus;
    status.setSelected(false);
    setSampleSelectedStatus(status);
}

void Host::setWaveGraphViewInfo(const WaveGraphViewInfo& info)
{
    m_waveGraphViewInfo = info;
    // Only the scale is carried over to the preferences; build() reads it back, clamped, at the
    // next start.
    if (auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance)
        preferences->m_waveGraphViewScale = info.getScale();
}

void Host::resetCurrentSampleToPlayer(bool restart)
{
    if (m_audioPlayerManager == nullptr)
        return;
    // Has to be read before stopSample(), after which the player would no longer report that it
    // was playing.
    const bool wasPlaying = m_audioPlayerManager->isSamplePlaying();
    m_audioPlayerManager->stopSample();
    m_audioPlayerManager->sampleChanged(getCurrentSampleNumber());
    if (restart && wasPlaying)
        m_audioPlayerManager->playSample();
}

void Host::initCurrentBank()
{
    if (m_dataCenter == nullptr || m_dataCenter->getCurrentBank() == nullptr)
        return;
    // Marked before the broadcast, so listeners that refresh on the message already see the bank
    // as modified.
    m_dataCenter->setModified(true);
    broadcastChangeMessage();
    resetCurrentSampleToPlayer(false);
}

void Host::broadcastChangeMessage()
{
    if (CTBXSingleton<MessageEngine>::sm_pInstance != nullptr)
        broadcastMessage(new ApplicationMessage(MessageDataChanged), this);
}

bool Host::receiveQuitRequest()
{
    // Files that wait to be opened were taken: they are opened first.
    if (m_guiController == nullptr || m_guiController->isModalDialogShowing() || m_openRequests->size() > 0)
        return false;
    // Files handed over while the question shows would be lost with the editor.
    m_quitting = true;
    // The answer replaces the provisional true. If the user keeps the editor open, the flag
    // returns to false and the quit request is refused.
    m_quitting = FileDiscardChecker().execute();
    return m_quitting;
}

// Separates a complete build() from one that stopped at the bank data. The USB port is not part of
// it, since the program also runs with no instrument attached.
bool Host::isReady() const
{
    return m_dataCenter != nullptr && m_audioPlayerManager != nullptr && m_guiController != nullptr &&
           CTBXSingleton<CTBXResource>::sm_pInstance != nullptr &&
           CTBXSingleton<CTBXClipboard>::sm_pInstance != nullptr &&
           CTBXSingleton<PreferencesData>::sm_pInstance != nullptr &&
           CTBXSingleton<MessageEngine>::sm_pInstance != nullptr &&
           CTBXSingleton<DeviceChangeNotifier>::sm_pInstance != nullptr && m_actionManager != nullptr &&
           m_commandManager != nullptr && m_undoManager != nullptr && m_fileManager != nullptr &&
           m_receiveBankSelection != nullptr && m_writeBankSelection != nullptr;
}

bool Host::createMainWindow(const juce::File& file)
{
    if (m_guiController == nullptr || !m_guiController->createMainWindow())
        return false;
    m_fileToOpen = file;
    // An empty juce::File means that no document was given at the start.
    if (m_fileToOpen != juce::File())
        openShouldOpenFile();
    if (auto* window = m_guiController->getMainWindowComponent())
        window->addKeyListener(m_commandManager->getKeyMappings());
    broadcastChangeMessage();
    // The warnings wait for the message loop, so this method returns before any box opens. The
    // Host is looked up again inside because it may be gone when the call runs.
    juce::MessageManager::callAsync(
        []
        {
            if (auto* host = CTBXSingleton<Host>::sm_pInstance)
                host->showStartupWarnings();
        });
    return true;
}

void Host::showStartupWarnings()
{
    showPreferencesFolderWarning();

    // The stored banks are prepared before any window exists; tell the user
    // once the main window is up that they are held in memory instead, or
    // outside the usual folder because another user has taken it.
    auto* allData = m_dataCenter != nullptr ? m_dataCenter->getAllData() : nullptr;
    if (allData == nullptr)
        return;
    // Banks held in memory make the folder question pointless, so at most one of the two bank
    // warnings is shown.
    if (allData->getBankSet()->usesMemoryFallback())
    {
        showMessageBox("Error_FileFailedToPrepareTemporaryFile", juce::AlertWindow::WarningIcon, false);
        return;
    }
    // An empty file is the answer when the temporary folder is the usual one.
    if (const auto foreign = allData->getBankSet()->getForeignTemporaryFolder(); foreign != juce::File())
    {
        const juce::String key = "Error_TemporaryFolderOfAnotherUser";
        runWithModalRunner(
            [&](ModalRunner&)
            {
                return MessageDisplay::show({}, getLocalizedString(key), foreign.getFullPathName(),
                                            getLocalizedString(key + "_Detail2"),
                                            juce::AlertWindow::WarningIcon, false, key);
            });
    }
}

void Host::showPreferencesFolderWarning()
{
    // The preferences were read (or not) before any window existed: a folder
    // that is not the user's is named, with its owner, once the main window
    // is up, since nothing of this run will be kept there.
    const auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    const auto* folder = preferences != nullptr ? preferences->getFolder() : nullptr;
    if (folder == nullptr || folder->isUsable())
        return;
    // Tells a folder owned by another user from one that is unusable for a different reason; only
    // the first has an owner worth naming.
    const bool theirs = folder->getState() == PreferencesFolder::State::anotherUsers;
    const juce::String key =
        theirs ? "Error_PreferencesFolderOfAnotherUser" : "Error_PreferencesFolderUnusable";
    // For another user's folder the detail gets two lines, the path and then the localized owner
    // label with the name; otherwise it is the path alone.
    auto where = folder->getPath().getFullPathName();
    if (theirs)
        where << "\n"
              << getLocalizedString("Error_PreferencesFolderOfAnotherUser_Owner") << " "
              << folder->getOwnerName();
    // Written before the box is run, so the journal has the entry even while the box is still
    // open.
    LifecycleJournal::record("warned " + key + " " + folder->getPath().getFullPathName());
    runWithModalRunner(
        [&](ModalRunner&)
        {
            return MessageDisplay::show({}, getLocalizedString(key), where,
                                        getLocalizedString(key + "_Detail2"), juce::AlertWindow::WarningIcon,
                                        false, key);
        });
}

bool Host::canOpenFileNow() const
{
    // Serves as the queue's gate and as the check in openShouldOpenFile(), so both follow the same
    // rule: no file is opened while the modal flag is held.
    return CTBXSingleton<FileFormatManager>::sm_pInstance != nullptr && m_fileManager != nullptr &&
           m_guiController != nullptr && !m_guiController->isModalDialogShowing();
}

void Host::openShouldOpenFile()
{
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    // Checked here as well because createMainWindow() calls this method without the queue. Passing
    // it also proves that formats is not null.
    if (!canOpenFileNow())
        return;
    LifecycleJournal::record("open " + m_fileToOpen.getFullPathName());
    switch (formats->getFileType(m_fileToOpen))
    {
    case 1:
        // Loading a bank file is the one case that asks about unsaved changes first; a refusal
        // leaves the current bank alone.
        if (FileDiscardChecker().execute())
            m_fileManager->executeLoadBankData(m_fileToOpen, false);
        break;
    // Types 2 and 5 share one loader, which is given 0 as its first argument, not the current
    // sample number.
    case 2:
    case 5:
        m_fileManager->executeLoadSampleData(0, m_fileToOpen);
        break;
    case 3:
        m_fileManager->executeLoadSequenceSet(m_fileToOpen);
        // Switches to the pattern page after the load, so the page comes up when the sequences
        // have been handled. Type 6 does the same.
        changeEditTargetType(3);
        break;
    case 6:
        m_fileManager->executeImportSequenceFromSmf(0, m_fileToOpen);
        changeEditTargetType(3);
        break;
    // Types 0 and 4 are not loaded here; the user only gets a notice with the file's path.
    case 0:
        showOpenedElsewhere("OpenDocument_AllDataFile", m_fileToOpen);
        break;
    case 4:
        showOpenedElsewhere("OpenDocument_GlobalFile", m_fileToOpen);
        break;
    default:
        break;
    }
}

void Host::showOpenedElsewhere(const juce::String& key, const juce::File& file)
{
    // The key names two texts: "OpenDocument_GlobalFile" gives the message and
    // "OpenDocument_GlobalFile_Detail2" the second detail, with the path between them.
    runWithModalRunner(
        [&](ModalRunner&)
        {
            return MessageDisplay::show({}, getLocalizedString(key), file.getFullPathName(),
                                        getLocalizedString(key + "_Detail2"), juce::AlertWindow::InfoIcon,
                                        false, key);
        });
}

int Host::getNumFilesWaitingToOpen() const
{
    return m_openRequests->size();
}

void Host::modalDialogClosed()
{
    // Reached from the GuiController each time the modal flag is released, to let files that
    // arrived meanwhile be opened.
    m_openRequests->resume();
}

void Host::showDebugWindow()
{
    auto* windows = WindowFactory::getCurrent();
    // A request while the window is open changes nothing; it can be made again after its close
    // message has emptied the owner.
    if (m_debugWindow == nullptr && windows != nullptr)
        m_debugWindow = windows->createDebugWindow();
}

void Host::handleMessage(const juce::Message& message)
{
    // Messages of other types give null here and are ignored.
    const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message);
    if (appMessage != nullptr && appMessage->intParameter1 == MessageDebugWindowClosed)
    {
        m_debugWindow.reset();
        return;
    }
    if (appMessage == nullptr || appMessage->intParameter1 != MessageOpenDocument)
        return;
    if (const auto* file = appMessage->getFile())
        m_fileToOpen = *file;
    // Goes through the queue and not straight to openShouldOpenFile(), because a document can
    // arrive while a modal dialog is up.
    m_openRequests->add(m_fileToOpen);
}

void Host::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // The undo manager signals when its history changes, and passing that on as MessageDataChanged
    // makes views refresh after an undo or redo just as after an edit.
    if (m_undoManager != nullptr && source == m_undoManager.get())
        broadcastChangeMessage();
}
