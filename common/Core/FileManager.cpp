#include "common/Core/FileManager.h"

#include <memory>

#include "common/Actions/SetNewSampleAction.h"
#include "common/Actions/SetNewSequenceAction.h"
#include "common/Core/ApplicationMessage.h"
#include "common/Core/Exception.h"
#include "common/Core/FileDiscardChecker.h"
#include "common/Core/FileWarnings.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/LifecycleJournal.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/TransmitNoticeManager.h"
#include "common/Core/Utilities.h"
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
#include "common/GUI/Dialogs/MultipleFileSelectorComponent.h"
#include "common/GUI/Dialogs/ThreadRunningDialog.h"
#include "common/GUI/Main/MainWindow.h"
#include "library/tbx/ReadThroughInputStream.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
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
    return preferences->getFileFromPathString(preferences->getFilePathString(kind));
}

void FileManager::setInitialFolder(int kind, const juce::File& file)
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (preferences == nullptr || file == juce::File())
        return;
    juce::File stored = file;
    if (!stored.exists())
    {
        stored = file.getParentDirectory();
        if (!stored.isDirectory())
            return;
    }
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
    if (isRegularFile(file))
        return true;
    // A named pipe or a device is never opened: the window would wait on it.
    FileWarnings::show(file.existsAsFile() ? "Error_FileFailedToOpen" : "Error_FileTargetFileNotExist", file);
    return false;
}

bool FileManager::checkBankMemorySampleFreeSpace() const
{
    auto* dataCenter = ::getDataCenter();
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
    juce::File chosen;
    runWithModalRunner(
        [&](ModalRunner& runner)
        {
            chosen = runner.runChooser(chooser);
            return 1;
        });
    return chosen;
}

juce::File FileManager::chooseSaveFile(const juce::String& titleKey, int folderKind,
                                       const juce::String& extension, const juce::String& name)
{
    const auto trimmed = name.trim();
    const auto fileName = trimmed.isEmpty() ? juce::String() : trimmed + extension;
    const auto chosen =
        choose(ModalChooser::Kind::save, titleKey, folderKind, filterFor(extension), fileName);
    if (chosen == juce::File())
        return {};
    return addExtension(chosen, extension);
}

// Choosers that load ---------------------------------------------------------

bool FileManager::openBankData()
{
    if (!FileDiscardChecker().execute())
        return false;
    const auto file =
        choose(ModalChooser::Kind::open, "Command_Name_Bank_Load", bankFile, filterFor(kBankExtension));
    if (file == juce::File())
        return false;
    const bool result = executeLoadBankData(file, false);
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
    for (const auto& extension : SampleImportExportManager().getSupportedFormatExtensions())
        if (formats != nullptr && formats->getFileType(juce::File("/x" + extension)) == kFileTypeAudioFile)
            filter += filterFor(extension) + ";";
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_Sample_Load", sampleFile, filter);
    if (file == juce::File())
        return false;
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
    if (file != juce::File())
        setInitialFolder(bankFile, file);
    return file;
}

// Loading ---------------------------------------------------------------------

bool FileManager::executeLoadBankData(const juce::File& file, bool askDiscard)
{
    return m_loader.executeLoadBankData(file, askDiscard);
}

bool FileManager::executeLoadBankData(const juce::File& file, BankData* bank)
{
    return m_loader.executeLoadBankData(file, bank);
}

bool FileManager::executeLoadAllData(const juce::File& file, bool askDiscard)
{
    return m_loader.executeLoadAllData(file, askDiscard);
}

bool FileManager::executeLoadSequenceSet(const juce::File& file)
{
    return m_loader.executeLoadSequenceSet(file);
}

bool FileManager::executeLoadGlobalData(const juce::File& file)
{
    return m_loader.executeLoadGlobalData(file);
}

bool FileManager::executeLoadMsSample(int sample, const juce::File& file)
{
    return m_samplesAndPatterns.executeLoadMsSample(sample, file);
}

bool FileManager::executeImportSample(int sample, const juce::File& file)
{
    return m_samplesAndPatterns.executeImportSample(sample, file);
}

bool FileManager::executeImportSequenceFromSmf(int pattern, const juce::File& file)
{
    return m_samplesAndPatterns.executeImportSequenceFromSmf(pattern, file);
}

void FileManager::newBankData()
{
    m_loader.newBankData();
}

bool FileManager::executeLoadSampleData(int sample, const juce::File& file)
{
    return m_samplesAndPatterns.executeLoadSampleData(sample, file);
}

bool FileManager::isLoadableSampleFile(const juce::File& file)
{
    return SampleAndPatternFiles::isLoadableSampleFile(file);
}

void FileManager::postLoadSampleData(int sample, const juce::File& file)
{
    postMessage(new ApplicationMessage(MessageLoadSampleFile, sample, file));
}

void FileManager::handleMessage(const juce::Message& message)
{
    const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message);
    if (appMessage == nullptr || appMessage->getId() != MessageLoadSampleFile ||
        appMessage->getFile() == nullptr)
        return;
    const auto file = *appMessage->getFile();
    const int sample = appMessage->getParam2();
    const bool loaded = file.hasFileExtension(kSampleExtension) ? executeLoadMsSample(sample, file)
                                                                : executeImportSample(sample, file);
    if (loaded)
        LifecycleJournal::record("loaded " + file.getFullPathName());
    if (auto* host = getHost(); loaded && host != nullptr)
    {
        host->resetCurrentSampleToPlayer(true);
        host->broadcastChangeMessage();
    }
}

// Choosers that save ----------------------------------------------------------

bool FileManager::saveAsBankData()
{
    auto* bank = getCurrentBankData();
    const auto file = chooseSaveFile("Command_Name_Bank_Save", bankFile, kBankExtension,
                                     bank != nullptr ? bank->getBankName() : juce::String());
    if (file == juce::File())
        return false;
    const bool result = executeSaveBankData(file);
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
    if (controller == nullptr)
        return false;
    return runWithModalRunner(
               [controller](ModalRunner& runner)
               {
                   MultipleFileSelectorComponent content;
                   ModalDialog dialog;
                   dialog.content = &content;
                   dialog.title = getLocalizedString("Command_Name_BankMemoryReceiveBank");
                   dialog.background = juce::Colours::white;
                   dialog.centreAround = controller->getMainWindow();
                   dialog.escapeKeyCloses = true;
                   dialog.resizable = false;
                   return runner.runDialog(dialog);
               }) != 0;
}

bool FileManager::saveBankData()
{
    return m_saver.saveBankData();
}

bool FileManager::saveAllData()
{
    return m_saver.saveAllData();
}

// Writers -----------------------------------------------------------------------

bool FileManager::executeSaveBankData(const juce::File& file)
{
    return m_saver.executeSaveBankData(file);
}

bool FileManager::executeSaveBankData(const juce::File& file, BankData* bank)
{
    return m_saver.executeSaveBankData(file, bank);
}

bool FileManager::executeSaveAllData(const juce::File& file)
{
    return m_saver.executeSaveAllData(file);
}

bool FileManager::executeSaveSequenceSet(const juce::File& file)
{
    return m_saver.executeSaveSequenceSet(file);
}

bool FileManager::executeSaveGlobalData(const juce::File& file)
{
    return m_saver.executeSaveGlobalData(file);
}

bool FileManager::executeSaveSampleData(int sample, const juce::File& file)
{
    return m_saver.executeSaveSampleData(sample, file);
}

bool FileManager::executeExportSampleAsWave(int sample, const juce::File& file)
{
    return m_samplesAndPatterns.executeExportSampleAsWave(sample, file);
}

bool FileManager::executeExportSampleAsAiff(int sample, const juce::File& file)
{
    return m_samplesAndPatterns.executeExportSampleAsAiff(sample, file);
}

bool FileManager::executeExportSample(int format, int sample, const juce::File& file)
{
    return m_samplesAndPatterns.executeExportSample(format, sample, file);
}

bool FileManager::executeExportSequenceToSmf(int pattern, const juce::File& file)
{
    return m_samplesAndPatterns.executeExportSequenceToSmf(pattern, file);
}

juce::File FileManager::addExtension(const juce::File& file, const juce::String& extension)
{
    if (file.hasFileExtension(extension))
        return file;
    const auto withExtension = file.withFileExtension(extension);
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
    return runWithModalRunner([&](ModalRunner& runner) { return runner.runBox(box); }) == 1;
}

bool FileManager::deleteTargetFile(const juce::File& file)
{
    return m_saver.deleteTargetFile(file);
}

// Helpers -------------------------------------------------------------------------
