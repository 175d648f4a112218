/*
 * Loads, saves, imports and exports the bank, samples, patterns, global data and the full backup.
 * A load reads into a scratch object first, and the live data change only after the read
 * succeeded; samples and patterns then go in as undoable actions, while a new or loaded bank
 * clears the undo history. A save goes through writeItem(), or through an exporter after
 * deleteTargetFile(), and ends in broadcastFileSaved(). The choosers wrap these execute methods
 * with the dialog and the remembered folder. Sample loads are posted and run later in
 * handleMessage().
 */
#include "common/Core/FileManager.h"

#include <memory>

#include "common/Actions/SetNewSampleAction.h"
#include "common/Actions/SetNewSequenceAction.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/Exception.h"
#include "common/Core/FileDiscardChecker.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/LifecycleJournal.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/TransmitNoticeManager.h"
#include "common/Core/Utilities.h"
#include "common/Core/WindowFactory.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleExporter.h"
#include "common/DataCenter/SampleImportExportManager.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceDataExporter.h"
#include "common/DataCenter/SequenceDataImporter.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/DataCenter/StoredBankData.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"
#include "common/GUI/Dialogs/MessageDisplay.h"
#include "common/GUI/Dialogs/ThreadRunningDialog.h"
#include "library/tbx/ReadThroughInputStream.h"
#include "library/tbx/SafeFileWriter.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

void showWarning(const juce::String& key)
{
    showMessageBox(key, juce::AlertWindow::WarningIcon, false);
}

/** A warning about a file, which names it on the detail line. */
void showWarning(const juce::String& key, const juce::File& file)
{
    // The lambda leaves its runner unused, but still goes through runWithModalRunner() so that the
    // message counts as a modal dialog like the others.
    runWithModalRunner([&](ModalRunner&) { return MessageDisplay::showAboutFile(key, file); });
}

void showWarning(const Exception& exception, const juce::File& file)
{
    runWithModalRunner([&](ModalRunner&) { return MessageDisplay::showAboutFile(exception, file); });
}

constexpr int kLoadBufferSize = 32768;

/** Loads one item from a file; false after saying why. */
bool loadItem(Data& item, const juce::File& file)
{
    // A local stream, so the file is closed again on each way out of this function.
    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
    {
        showWarning("Error_FileFailedToOpen", file);
        return false;
    }
    // The chunk readers read a few bytes at a time; bank chunks copied as
    // they are pass through in large blocks.
    ReadThroughInputStream buffered(stream, kLoadBufferSize);
    try
    {
        // A throw can leave the item half filled. Each caller therefore passes a scratch object
        // and takes it over only after true.
        item.loadFromStream(&buffered);
    }
    catch (const Exception& e)
    {
        showWarning(e, file);
        return false;
    }
    return true;
}

juce::String filterFor(const juce::String& extension)
{
    return "*" + extension;
}
} // namespace

juce::File FileManager::getInitialFolder(int kind) const
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (preferences == nullptr)
        return {};
    // The path string stored for the kind is turned back into a file by the preferences.
    return preferences->getFileFromPathString(preferences->getFilePathString(kind));
}

void FileManager::setInitialFolder(int kind, const juce::File& file)
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    // Keeps a cancelled choice from replacing the folder remembered earlier.
    if (preferences == nullptr || file == juce::File())
        return;
    juce::File stored = file;
    // A file that was just loaded or written exists and is stored as it is. Where a write failed
    // and left no file, the parent folder is stored, so the next chooser still opens there.
    if (!stored.exists())
    {
        stored = file.getParentDirectory();
        if (!stored.isDirectory())
            return;
    }
    // Each kind has a setter of its own; a kind without a case is not remembered.
    switch (kind)
    {
    case backupFile:
        preferences->setBackupFilePath(stored);
        break;
    case bankFile:
        preferences->setBankFilePath(stored);
        break;
    case sampleFile:
        preferences->setSampleFilePath(stored);
        break;
    case patternFile:
        preferences->setPatternFilePath(stored);
        break;
    case globalFile:
        preferences->setGlobalFilePath(stored);
        break;
    case importableSampleFile:
        preferences->setImportableSampleFilePath(stored);
        break;
    case importablePatternFile:
        preferences->setImportablePatternFilePath(stored);
        break;
    default:
        break;
    }
}

bool FileManager::checkFileExisting(const juce::File& file)
{
    // The loaders call this before they open anything. It shows its own warning, so a caller that
    // gets false just returns.
    if (isRegularFile(file))
        return true;
    // A named pipe or a device is never opened: the window would wait on it.
    showWarning(file.existsAsFile() ? "Error_FileFailedToOpen" : "Error_FileTargetFileNotExist", file);
    return false;
}

bool FileManager::checkBankMemorySampleFreeSpace() const
{
    auto* dataCenter = ::getDataCenter();
    // A missing data centre counts as no room, so the sample loaders refuse instead of going on.
    return dataCenter != nullptr && dataCenter->checkBankMemorySampleFreeSpace();
}

bool FileManager::checkBankMemorySequenceFreeSpace() const
{
    auto* dataCenter = ::getDataCenter();
    return dataCenter != nullptr && dataCenter->checkBankMemorySequenceFreeSpace();
}

SampleData* FileManager::getSampleData(int sample) const
{
    auto* bank = getCurrentBankData();
    // Null without a current bank. The writers may pass that null on, because writeItem() reports
    // it to the user.
    return bank != nullptr ? bank->getSampleData(sample) : nullptr;
}

SequenceData* FileManager::getSequenceData(int pattern) const
{
    auto* bank = getCurrentBankData();
    return bank != nullptr ? bank->getSequenceData(pattern) : nullptr;
}

SequenceSet* FileManager::getSequenceSet() const
{
    auto* bank = getCurrentBankData();
    return bank != nullptr ? bank->getSequenceSet() : nullptr;
}

AllData* FileManager::getAllData() const
{
    auto* dataCenter = ::getDataCenter();
    return dataCenter != nullptr ? dataCenter->getAllData() : nullptr;
}

GlobalData* FileManager::getGlobalData() const
{
    auto* dataCenter = ::getDataCenter();
    return dataCenter != nullptr ? dataCenter->getGlobalData() : nullptr;
}

juce::String FileManager::sampleName(int sample) const
{
    auto* data = getSampleData(sample);
    return data != nullptr ? data->getSampleName() : juce::String();
}

juce::File FileManager::choose(ModalChooser::Kind kind, const juce::String& titleKey, int folderKind,
                               const juce::String& filter, const juce::String& fileName)
{
    ModalChooser chooser;
    chooser.kind = kind;
    chooser.title = getLocalizedString(titleKey);
    chooser.folder = getInitialFolder(folderKind);
    chooser.filter = filter;
    chooser.fileName = fileName;
    // Stays nonexistent if the lambda is not run, so a chooser that could not open looks like a
    // cancelled one to the callers.
    juce::File chosen;
    runWithModalRunner(
        [&](ModalRunner& runner)
        {
            // The file leaves through the captured variable, as the lambda can only return an int;
            // the 1 is not looked at.
            chosen = runner.runChooser(chooser);
            return 1;
        });
    return chosen;
}

juce::File FileManager::chooseSaveFile(const juce::String& titleKey, int folderKind,
                                       const juce::String& extension, const juce::String& name)
{
    // Trimmed so that a blank name gives no proposal instead of a bare extension; "Kit " with
    // ".wav" gives "Kit.wav".
    const auto trimmed = name.trim();
    const auto fileName = trimmed.isEmpty() ? juce::String() : trimmed + extension;
    const auto chosen =
        choose(ModalChooser::Kind::save, titleKey, folderKind, filterFor(extension), fileName);
    if (chosen == juce::File())
        return {};
    // May return another file than the chosen one, or the nonexistent file when the user declines
    // to overwrite, so callers test the result again.
    return addExtension(chosen, extension);
}

// Choosers that load ---------------------------------------------------------

bool FileManager::openBankData()
{
    // The question comes before the chooser. Answering Yes saves the bank even if the chooser is
    // then cancelled.
    if (!FileDiscardChecker().execute())
        return false;
    const auto file =
        choose(ModalChooser::Kind::open, "Command_Name_Bank_Load", bankFile, filterFor(kBankExtension));
    if (file == juce::File())
        return false;
    // False, because the discard question was already answered above.
    const bool result = executeLoadBankData(file, false);
    // Remembered even when the load failed, so the user can pick another file in the same place.
    setInitialFolder(bankFile, file);
    return result;
}

bool FileManager::openAllData()
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_BankMemoryRestore", backupFile,
                             filterFor(kAllDataExtension));
    if (file == juce::File())
        return false;
    const bool result = executeLoadAllData(file, false);
    setInitialFolder(backupFile, file);
    return result;
}

bool FileManager::openSequenceSet()
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_Sequence_Load", patternFile,
                             filterFor(kSequenceSetExtension));
    if (file == juce::File())
        return false;
    const bool result = executeLoadSequenceSet(file);
    setInitialFolder(patternFile, file);
    return result;
}

bool FileManager::openGlobalData()
{
    const auto file =
        choose(ModalChooser::Kind::open, "Command_Name_Global_Load", globalFile, filterFor(kGlobalExtension));
    if (file == juce::File())
        return false;
    const bool result = executeLoadGlobalData(file);
    setInitialFolder(globalFile, file);
    return result;
}

bool FileManager::openSampleData(int sample)
{
    // Only the audio extensions that the file types know as audio files.
    juce::String filter = filterFor(kSampleExtension) + ";";
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    // The path /x plus extension only serves to ask for the file type; no such file is needed. The
    // filter grows to a list such as "*.wav;*.aif;" behind the program's own extension.
    for (const auto& extension : SampleImportExportManager().getSupportedFormatExtensions())
        if (formats != nullptr && formats->getFileType(juce::File("/x" + extension)) == kFileTypeAudioFile)
            filter += filterFor(extension) + ";";
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_Sample_Load", sampleFile, filter);
    if (file == juce::File())
        return false;
    // False even when the load was accepted, since it has only been posted at this point.
    const bool result = executeLoadSampleData(sample, file);
    setInitialFolder(sampleFile, file);
    return result;
}

bool FileManager::importSequenceFromSmf(int pattern)
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_Sequence_ImportSmf",
                             importablePatternFile, filterFor(kMidiExtension));
    if (file == juce::File())
        return false;
    const bool result = executeImportSequenceFromSmf(pattern, file);
    setInitialFolder(importablePatternFile, file);
    return result;
}

juce::File FileManager::showWriteBankFileSelector()
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_BankMemoryWriteBank", bankFile,
                             filterFor(kBankExtension));
    // Only remembers the folder and returns the file; the caller does the reading.
    if (file != juce::File())
        setInitialFolder(bankFile, file);
    return file;
}

// Loading ---------------------------------------------------------------------

bool FileManager::executeLoadBankData(const juce::File& file, bool askDiscard)
{
    // All preconditions come before the discard question, so the user is not asked, and no save is
    // started, for a file that cannot be loaded anyway.
    auto* host = getHost();
    auto* dataCenter = ::getDataCenter();
    auto* current = getCurrentBankData();
    if (host == nullptr || dataCenter == nullptr || current == nullptr || !checkFileExisting(file))
        return false;
    if (askDiscard && !FileDiscardChecker().execute())
        return false;

    // A damaged file leaves the bank as it was: it is read into a bank of
    // its own first.
    auto loaded = std::make_unique<BankData>();
    if (!loadItem(*loaded, file))
        return false;
    *current = *loaded;
    // Set after the copy: the bank now equals the file, so nothing is unsaved, and the next
    // saveBankData() writes to this file without asking.
    dataCenter->setModified(false);
    dataCenter->setSavedFile(file);
    // The recorded steps belong to the replaced bank; undoing one would put old contents into the
    // new bank.
    clearUndoHistory();
    clearTransmitNotice();
    host->resetCurrentSampleToPlayer(false);
    host->clearSampleSelectedStatus();
    // Comes last, so that listeners find the bank, the player and the selection already updated.
    host->broadcastChangeMessage();
    return true;
}

bool FileManager::executeLoadBankData(const juce::File& file, BankData* bank)
{
    // Fills a bank that the caller supplies and leaves the modified flag, the saved file, the undo
    // history and the player alone. The bank keeps its contents if the read fails.
    if (bank == nullptr || !checkFileExisting(file))
        return false;
    auto loaded = std::make_unique<BankData>();
    if (!loadItem(*loaded, file))
        return false;
    *bank = *loaded;
    return true;
}

bool FileManager::executeLoadAllData(const juce::File& file, bool askDiscard)
{
    auto* host = getHost();
    auto* allData = getAllData();
    if (host == nullptr || allData == nullptr || !checkFileExisting(file))
        return false;
    if (askDiscard && !FileDiscardChecker().execute())
        return false;

    // Read into a scratch tree with temporary bank files of its own; the
    // stored banks change only when the whole file was read.
    auto scratch = std::make_unique<AllData>();
    if (!loadItem(*scratch, file))
        return false;
    // Both bank sets are checked before the first swap, because from there on a failure has to be
    // rolled back.
    auto* banks = allData->getBankSet();
    auto* loadedBanks = scratch->getBankSet();
    if (banks == nullptr || loadedBanks == nullptr)
        return false;
    for (int i = 0; i < BankSet::kNumBanks; ++i)
    {
        auto* slot = banks->getStoredBankData(i);
        // Swapping, not copying, keeps the old bank in the scratch tree, from where it can be
        // fetched back until the loop is through.
        if (slot == nullptr || !slot->swap(loadedBanks->getStoredBankData(i)))
        {
            // Swapping a second time restores a slot. If slot 3 fails, slots 2, 1 and 0 are
            // swapped back, and the stored banks are as before.
            for (int j = i - 1; j >= 0; --j)
                banks->getStoredBankData(j)->swap(loadedBanks->getStoredBankData(j));
            showWarning("Error_FileFailedToWriteTemporaryFile");
            return false;
        }
    }
    // Done only after the last slot was swapped, so a failed restore leaves the global data
    // untouched too.
    if (auto* global = allData->getGlobalData(); global != nullptr && scratch->getGlobalData() != nullptr)
        global->assign(*scratch->getGlobalData());
    host->resetCurrentSampleToPlayer(false);
    host->broadcastChangeMessage();
    return true;
}

bool FileManager::executeLoadSequenceSet(const juce::File& file)
{
    if (getHost() == nullptr || getSequenceSet() == nullptr || !checkFileExisting(file))
        return false;
    // Holds the whole file before any pattern changes, so a damaged file alters nothing.
    SequenceSet loaded;
    if (!loadItem(loaded, file))
        return false;
    // Called once ahead of the loop and not for each pattern: the undo manager adds performed
    // actions to the transaction that is open, so the changed patterns are undone together.
    if (auto* dataCenter = ::getDataCenter())
        dataCenter->beginUndoProcess("LoadSequence");
    bool changed = false;
    for (int i = 0; i < 16; ++i)
    {
        auto* pattern = loaded.getSequenceData(i);
        auto* current = getSequenceData(i);
        // Stops at the first missing pattern and reports whether an earlier one was replaced.
        if (pattern == nullptr || current == nullptr)
            return changed;
        if (*pattern == *current)
            continue; // an unchanged pattern is no undo step
        auto action = std::make_unique<SetNewSequenceAction>(i, pattern);
        auto* undoManager = getHost()->getUndoManager();
        // perform() of the undo manager takes ownership, hence release(). Without a manager the
        // action runs once, cannot be undone, and is freed at the end of this round.
        const bool performed =
            undoManager != nullptr ? undoManager->perform(action.release()) : action->perform();
        if (!performed)
            return false;
        changed = true;
    }
    // False when the 16 patterns in the file equal the current ones: nothing was changed, though
    // the read succeeded.
    return changed;
}

bool FileManager::executeLoadGlobalData(const juce::File& file)
{
    auto* dataCenter = ::getDataCenter();
    auto* global = getGlobalData();
    if (dataCenter == nullptr || global == nullptr || !checkFileExisting(file))
        return false;
    // The read goes into a copy, so an error halfway leaves the live global data as they were.
    GlobalData loaded(*global);
    if (!loadItem(loaded, file))
        return false;
    global->assign(loaded);
    // Unlike a bank load, this marks the data as modified, so the discard question will be asked
    // later on.
    dataCenter->setModified(true);
    broadcastChangeMessage(this);
    return true;
}

bool FileManager::executeLoadSampleData(int sample, const juce::File& file)
{
    // Only the checks run here, so that the user hears at once about a missing file or an unknown
    // format.
    if (CTBXSingleton<FileFormatManager>::sm_pInstance == nullptr || !checkFileExisting(file))
        return false;
    if (!isLoadableSampleFile(file))
    {
        showWarning("Error_FileUnsupportedFormat", file);
        return false;
    }
    // The import itself happens when the message arrives, after this call has returned. The result
    // is false on each path, as no sample has changed yet.
    postLoadSampleData(sample, file);
    return false;
}

bool FileManager::isLoadableSampleFile(const juce::File& file)
{
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    // Shows no warning, so it can be used just to test a file. The type is asked for only after
    // the file proved to be a regular one.
    if (formats == nullptr || !isRegularFile(file))
        return false;
    const auto type = formats->getFileType(file);
    return type == kFileTypeSampleData || type == kFileTypeAudioFile;
}

void FileManager::postLoadSampleData(int sample, const juce::File& file)
{
    // JUCE takes ownership of a posted message and frees it after delivery.
    postMessage(new ApplicationMessage(MessageLoadSampleFile, sample, file));
}

void FileManager::handleMessage(const juce::Message& message)
{
    const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message);
    // Other messages can arrive here too; anything that is not a sample load carrying a file is
    // ignored.
    if (appMessage == nullptr || appMessage->getId() != MessageLoadSampleFile ||
        appMessage->getFile() == nullptr)
        return;
    const auto file = *appMessage->getFile();
    // The sample number travels as the second constructor argument in postLoadSampleData() and has
    // to be read back from the same place.
    const int sample = appMessage->getParam2();
    // The extension alone decides: the program's own sample files are read directly, anything else
    // goes through the audio importer. Files of other types were already turned away before
    // posting.
    const bool loaded = file.hasFileExtension(kSampleExtension) ? executeLoadMsSample(sample, file)
                                                                : executeImportSample(sample, file);
    if (loaded)
        LifecycleJournal::record("loaded " + file.getFullPathName());
    // A failed or cancelled load leaves the sample as it was, so player and listeners are told
    // only after a success.
    if (auto* host = getHost(); loaded && host != nullptr)
    {
        host->resetCurrentSampleToPlayer(true);
        host->broadcastChangeMessage();
    }
}

bool FileManager::executeLoadMsSample(int sample, const juce::File& file)
{
    if (getHost() == nullptr || !checkFileExisting(file))
        return false;
    // Tested before reading, so a full bank memory is reported without loading the file first.
    if (!checkBankMemorySampleFreeSpace())
    {
        showWarning("Error_NoFreeMemoryToLoadSample");
        return false;
    }
    SampleData loaded;
    if (!loadItem(loaded, file))
        return false;
    // The slot changes only inside the action, which makes the load a single undo step.
    return performUndoable("LoadSample", new SetNewSampleAction(sample, &loaded));
}

bool FileManager::executeImportSample(int sample, const juce::File& file)
{
    auto* slot = getSampleData(sample);
    if (getHost() == nullptr || slot == nullptr || !checkFileExisting(file))
        return false;
    if (!checkBankMemorySampleFreeSpace())
    {
        showWarning("Error_NoFreeMemoryToLoadSample");
        return false;
    }
    // Taken from the slot before the import, because the new audio is to keep the settings of the
    // sample it replaces.
    const int originalTempo = slot->getParameter(SampleData::kOriginalTempo);
    const auto parameters = slot->getPackedSampleParameter();

    SampleData imported;
    // Declared outside the block, which ends the dialog first and then the importer it refers to,
    // before the imported sample is used below.
    bool done = false;
    {
        ThreadRunningSampleImporter importer(&imported, file);
        ThreadRunningDialog dialog(&importer, getLocalizedString("Command_Name_Sample_Import"), false,
                                   nullptr);
        // A cancelled import also ends without error, but leaves the sample as it was.
        done = dialog.execute() && importer.isImported();
    }
    if (!done)
        return false;
    // These two belong to the new audio and have to be saved before setByPackedData() brings in
    // the old sample's parameters. If the old end point was 1000 and the new one is 48000, the
    // sample ends up with 48000.
    const int start = imported.getParameter(SampleData::kStartPoint);
    const int end = imported.getParameter(SampleData::kEndPoint);
    imported.setByPackedData(parameters);
    imported.setParameter(SampleData::kStartPoint, start);
    imported.setParameter(SampleData::kEndPoint, end);
    // Written after the packed parameters, so that the slot's former tempo is what remains.
    imported.setParameter(SampleData::kOriginalTempo, originalTempo);
    // The name goes in without its extension: kick.wav is kept as "kick".
    imported.setOriginalFileName(file.getFileNameWithoutExtension());
    return performUndoable("ImportSample", new SetNewSampleAction(sample, &imported));
}

bool FileManager::executeImportSequenceFromSmf(int pattern, const juce::File& file)
{
    if (getHost() == nullptr || getSequenceData(pattern) == nullptr || !checkFileExisting(file))
        return false;
    if (!checkBankMemorySequenceFreeSpace())
    {
        showWarning("Error_NoFreeMemoryToLoadPattern");
        return false;
    }
    // The importer needs both channels; getMidiChannels() replaces these values when there are
    // global data.
    int global = 0;
    int keyboard = 1;
    getMidiChannels(global, keyboard);
    SequenceData imported;
    SequenceDataImporter importer;
    // The importer reports failure by returning 0, and its error string then serves as the key of
    // the warning. The pattern is still untouched, as the import went into a local object.
    if (importer.execute(&imported, file, global, keyboard) == 0)
    {
        showWarning(importer.getLastErrorString(), file);
        return false;
    }
    return performUndoable("ImportSmf", new SetNewSequenceAction(pattern, &imported));
}

void FileManager::newBankData()
{
    auto* host = getHost();
    auto* dataCenter = ::getDataCenter();
    // The discard question is last in the condition, so it is asked only when a new bank can
    // really be made.
    if (host == nullptr || dataCenter == nullptr || !FileDiscardChecker().execute())
        return;
    // The data are reset before the player, the undo history and the listeners are brought in line
    // with them.
    dataCenter->initialize();
    host->resetCurrentSampleToPlayer(false);
    clearUndoHistory();
    clearTransmitNotice();
    host->broadcastChangeMessage();
}

// Choosers that save ----------------------------------------------------------

bool FileManager::saveAsBankData()
{
    auto* bank = getCurrentBankData();
    // The bank's name becomes the proposed file name; without a bank the field starts empty.
    const auto file = chooseSaveFile("Command_Name_Bank_Save", bankFile, kBankExtension,
                                     bank != nullptr ? bank->getBankName() : juce::String());
    if (file == juce::File())
        return false;
    const bool result = executeSaveBankData(file);
    // After the save, so that the file normally exists and can be stored itself; see
    // setInitialFolder().
    setInitialFolder(bankFile, file);
    return result;
}

bool FileManager::saveAsSequenceSet()
{
    const auto file = chooseSaveFile("Command_Name_Sequence_Save", patternFile, kSequenceSetExtension);
    if (file == juce::File())
        return false;
    const bool result = executeSaveSequenceSet(file);
    setInitialFolder(patternFile, file);
    return result;
}

bool FileManager::saveAsSampleData(int sample)
{
    const auto file =
        chooseSaveFile("Command_Name_Sample_Save", sampleFile, kSampleExtension, sampleName(sample));
    if (file == juce::File())
        return false;
    const bool result = executeSaveSampleData(sample, file);
    setInitialFolder(sampleFile, file);
    return result;
}

bool FileManager::saveAsGlobalData()
{
    const auto file = chooseSaveFile("Command_Name_Global_Save", globalFile, kGlobalExtension);
    if (file == juce::File())
        return false;
    const bool result = executeSaveGlobalData(file);
    setInitialFolder(globalFile, file);
    return result;
}

bool FileManager::saveAsAllData()
{
    const auto file = chooseSaveFile("Command_Name_AllData_Save", backupFile, kAllDataExtension);
    if (file == juce::File())
        return false;
    const bool result = executeSaveAllData(file);
    setInitialFolder(backupFile, file);
    return result;
}

bool FileManager::exportSequenceToSmf(int pattern)
{
    // Only the name is needed here. The export looks the pattern up again and returns false when
    // there is none.
    auto* sequence = getSequenceData(pattern);
    const auto file = chooseSaveFile("Command_Name_Sequence_ExportSmf", importablePatternFile, kMidiExtension,
                                     sequence != nullptr ? sequence->getName() : juce::String());
    if (file == juce::File())
        return false;
    const bool result = executeExportSequenceToSmf(pattern, file);
    setInitialFolder(importablePatternFile, file);
    return result;
}

bool FileManager::exportSampleAsWave(int sample)
{
    const auto file = chooseSaveFile("Command_Name_Sample_Export_Wav", importableSampleFile, kWaveExtension,
                                     sampleName(sample));
    if (file == juce::File())
        return false;
    const bool result = executeExportSampleAsWave(sample, file);
    setInitialFolder(importableSampleFile, file);
    return result;
}

bool FileManager::exportSampleAsAiff(int sample)
{
    const auto file = chooseSaveFile("Command_Name_Sample_Export_Aiff", importableSampleFile, kAiffExtension,
                                     sampleName(sample));
    if (file == juce::File())
        return false;
    const bool result = executeExportSampleAsAiff(sample, file);
    setInitialFolder(importableSampleFile, file);
    return result;
}

juce::File FileManager::showReceiveBankFileSelector()
{
    const auto chosen = choose(ModalChooser::Kind::save, "Command_Name_BankMemoryReceiveBank", bankFile,
                               filterFor(kBankExtension));
    if (chosen == juce::File())
        return {};
    const auto file = addExtension(chosen, kBankExtension);
    // When the overwrite was declined, file is nonexistent and would be ignored, so the chosen
    // file passes on the folder instead.
    setInitialFolder(bankFile, file != juce::File() ? file : chosen);
    return file;
}

juce::File FileManager::showBackupFileSelector()
{
    const auto chosen = choose(ModalChooser::Kind::save, "Command_Name_BankMemoryBackup", bankFile,
                               filterFor(kAllDataExtension));
    if (chosen == juce::File())
        return {};
    const auto file = addExtension(chosen, kAllDataExtension);
    setInitialFolder(bankFile, file != juce::File() ? file : chosen);
    return file;
}

bool FileManager::showMultipleReceiveBankSelector()
{
    auto* controller = getGuiController();
    // The dialog is centred on the controller's main window, so without a controller there is
    // nothing to show.
    if (controller == nullptr)
        return false;
    return runWithModalRunner(
               [controller](ModalRunner& runner)
               {
                   auto* windows = WindowFactory::getCurrent();
                   if (windows == nullptr)
                       return 0;
                   // Keeps the component alive until runDialog() has returned; the dialog only
                   // holds the bare pointer.
                   const auto content = windows->createMultipleFileSelector();
                   ModalDialog dialog;
                   dialog.content = content.get();
                   dialog.title = getLocalizedString("Command_Name_BankMemoryReceiveBank");
                   dialog.background = juce::Colours::white;
                   dialog.centreAround = controller->getMainWindowComponent();
                   dialog.escapeKeyCloses = true;
                   dialog.resizable = false;
                   return runner.runDialog(dialog);
               }) != 0;
}

bool FileManager::saveBankData()
{
    auto* dataCenter = ::getDataCenter();
    if (dataCenter == nullptr)
        return false;
    // A bank that was never loaded or saved has no file yet, so its first save asks for one. The
    // result matters to FileDiscardChecker, which keeps the data when this is false.
    if (dataCenter->getSavedFile() == juce::File())
        return saveAsBankData();
    return executeSaveBankData(dataCenter->getSavedFile());
}

bool FileManager::saveAllData()
{
    // There is no saved all-data file: every save asks for one.
    return saveAsAllData();
}

// Writers -----------------------------------------------------------------------

bool FileManager::writeItem(Data* item, const juce::File& file)
{
    // Shows its own warning, so this returns without a second one.
    if (!deleteTargetFile(file))
        return false;
    // A missing bank, sample or pattern arrives here as null from the getters and is reported like
    // a target that cannot be opened.
    if (item == nullptr)
    {
        showWarning("Error_FileFailedToOpenToSave", file);
        return false;
    }
    bool written = false;
    try
    {
        // saveToStream() may report failure by its result or by throwing; both end in a false
        // result and a single warning.
        written = SafeFileWriter::write(file, [item](juce::OutputStream& stream)
                                        { return item->saveToStream(&stream); });
    }
    catch (const Exception& e)
    {
        showWarning(e, file);
        return false;
    }
    if (!written)
        showWarning("Error_FileFailedToOpenToSave", file);
    return written;
}

void FileManager::broadcastFileSaved()
{
    broadcastMessage(new ApplicationMessage(MessageFileSaved), this);
}

bool FileManager::executeSaveBankData(const juce::File& file)
{
    auto* dataCenter = ::getDataCenter();
    // A failed write returns here, so the bank stays modified and keeps its former saved file.
    if (dataCenter == nullptr || !writeItem(dataCenter->getCurrentBank(), file))
        return false;
    dataCenter->setModified(false);
    dataCenter->setSavedFile(file);
    broadcastChangeMessage(this);
    broadcastFileSaved();
    return true;
}

bool FileManager::executeSaveBankData(const juce::File& file, BankData* bank)
{
    // Writes any bank given to it. As that need not be the current one, the modified flag and the
    // saved file are left alone.
    if (!writeItem(bank, file))
        return false;
    broadcastFileSaved();
    return true;
}

bool FileManager::executeSaveAllData(const juce::File& file)
{
    // A backup does not count as saving the bank: the modified flag stays, and so does the file
    // that saveBankData() writes to.
    if (!writeItem(getAllData(), file))
        return false;
    broadcastFileSaved();
    return true;
}

bool FileManager::executeSaveSequenceSet(const juce::File& file)
{
    if (!writeItem(getSequenceSet(), file))
        return false;
    broadcastFileSaved();
    return true;
}

bool FileManager::executeSaveGlobalData(const juce::File& file)
{
    if (!writeItem(getGlobalData(), file))
        return false;
    broadcastFileSaved();
    return true;
}

bool FileManager::executeSaveSampleData(int sample, const juce::File& file)
{
    if (!writeItem(getSampleData(sample), file))
        return false;
    broadcastFileSaved();
    return true;
}

bool FileManager::executeExportSampleAsWave(int sample, const juce::File& file)
{
    return executeExportSample(waveFormat, sample, file);
}

bool FileManager::executeExportSampleAsAiff(int sample, const juce::File& file)
{
    return executeExportSample(aiffFormat, sample, file);
}

bool FileManager::executeExportSample(int format, int sample, const juce::File& file)
{
    auto* data = getSampleData(sample);
    // The target is checked first, so a file that cannot be written is reported even when the
    // sample does not exist.
    if (!deleteTargetFile(file) || data == nullptr)
        return false;
    const SampleImportExportManager manager;
    std::unique_ptr<SampleExporter> exporter;
    if (format == waveFormat)
        exporter = manager.createWaveExporterFor(file, 16);
    else if (format == aiffFormat)
        exporter = manager.createAiffExporterFor(file, 16);
    else
        return false;
    // The factory may give no exporter, which is treated like a failed export.
    const bool exported = exporter != nullptr && exporter->executeExport(data, 0);
    // Destroys the exporter before the warning or the broadcast, so that it has let go of the file
    // when others hear about it.
    exporter.reset();
    if (!exported)
    {
        showWarning("Error_FileFailedToOpenToSave", file);
        return false;
    }
    broadcastFileSaved();
    return true;
}

bool FileManager::executeExportSequenceToSmf(int pattern, const juce::File& file)
{
    auto* sequence = getSequenceData(pattern);
    if (getHost() == nullptr || sequence == nullptr)
        return false;
    int global = 0;
    int keyboard = 1;
    getMidiChannels(global, keyboard);
    // Only a notice: the export goes on. A pattern recorded over 8 units but specified as 4
    // triggers it, equal lengths do not.
    if (sequence->getSequenceLength() > sequence->getSequenceSpecifiedLength())
        showWarning("SeqExport_NoticeRecordedLength");
    if (!deleteTargetFile(file))
        return false;
    SequenceDataExporter exporter;
    // The exporter gets the target only after deleteTargetFile() accepted it, and supplies the key
    // for the warning if it fails.
    if (!exporter.execute(sequence, file, global, keyboard))
    {
        showWarning(exporter.getLastErrorString(), file);
        return false;
    }
    broadcastFileSaved();
    return true;
}

juce::File FileManager::addExtension(const juce::File& file, const juce::String& extension)
{
    // The chosen name is used as it is, so the question below concerns only names that were
    // changed here.
    if (file.hasFileExtension(extension))
        return file;
    const auto withExtension = file.withFileExtension(extension);
    // For take.txt and ".wav" the file tested is take.wav, not the one the user picked. Declining
    // gives the nonexistent file, which callers treat as a cancel.
    if (withExtension.exists() && !confirmFileOverwrite(withExtension.getFileName()))
        return {};
    return withExtension;
}

bool FileManager::confirmFileOverwrite(const juce::String& fileName)
{
    ModalBox box;
    box.buttons = ModalBox::Buttons::okCancel;
    box.icon = juce::AlertWindow::WarningIcon;
    box.title = getLocalizedString("ConfirmOverwrite_Title");
    box.message = getLocalizedString("ConfirmOverwrite_MessagePrefix") + " " + fileName + " " +
                  getLocalizedString("ConfirmOverwrite_MessagePostfix");
    box.buttonTexts.add(getLocalizedString("ConfirmOverwrite_ButtonOverwrite"));
    box.buttonTexts.add(getLocalizedString("Button_Cancel"));
    // The overwrite button has to stay first, since the result 1 is what counts as consent.
    return runWithModalRunner([&](ModalRunner& runner) { return runner.runBox(box); }) == 1;
}

bool FileManager::deleteTargetFile(const juce::File& file)
{
    // Deletes nothing, whatever the name says: it tells whether the target can be written. A new
    // file passes, an existing one must be a writable file, and a folder is refused with a
    // warning.
    if (!file.exists())
        return true;
    if (!file.isDirectory() && file.hasWriteAccess())
        return true;
    showWarning("Error_FileFailedToOpenToSave", file);
    return false;
}

// Helpers -------------------------------------------------------------------------

void FileManager::clearUndoHistory()
{
    // Called after the whole bank was replaced; without a Host or undo manager there is no history
    // to drop.
    if (auto* host = getHost(); host != nullptr && host->getUndoManager() != nullptr)
        host->getUndoManager()->clearUndoHistory();
}

void FileManager::getMidiChannels(int& global, int& keyboard) const
{
    // Both outputs are set first, so callers get channels 0 and 1 even when there are no global
    // data.
    global = 0;
    keyboard = 1;
    if (auto* data = getGlobalData())
    {
        global = data->getParameter(GlobalData::kGlobalMidiChannel);
        keyboard = data->getParameter(GlobalData::kKeyboardMidiChannel);
    }
}

bool FileManager::performUndoable(const juce::String& transaction, juce::UndoableAction* action)
{
    // Takes ownership at once, so the action is freed if it is performed without an undo manager.
    std::unique_ptr<juce::UndoableAction> owned(action);
    auto* host = getHost();
    auto* undoManager = host != nullptr ? host->getUndoManager() : nullptr;
    if (undoManager == nullptr)
        return owned->perform();
    // A transaction of its own makes the action one undo step, separate from whatever was done
    // before.
    undoManager->beginNewTransaction(transaction);
    // From here on the undo manager owns the action, which is why the pointer is released and not
    // merely passed.
    return undoManager->perform(owned.release());
}
