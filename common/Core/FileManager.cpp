#include "common/Core/FileManager.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/FileWarnings.h"
#include "common/Core/Host.h"
#include "common/Core/LifecycleJournal.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}
} // namespace

juce::File FileManager::getInitialFolder(int kind) const
{
    return m_choosers.getInitialFolder(kind);
}

void FileManager::setInitialFolder(int kind, const juce::File& file)
{
    m_choosers.setInitialFolder(kind, file);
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

// Choosers that load ---------------------------------------------------------

bool FileManager::openBankData()
{
    return m_choosers.openBankData();
}

bool FileManager::openAllData()
{
    return m_choosers.openAllData();
}

bool FileManager::openSequenceSet()
{
    return m_choosers.openSequenceSet();
}

bool FileManager::openGlobalData()
{
    return m_choosers.openGlobalData();
}

bool FileManager::openSampleData(int sample)
{
    return m_choosers.openSampleData(sample);
}

bool FileManager::importSequenceFromSmf(int pattern)
{
    return m_choosers.importSequenceFromSmf(pattern);
}

juce::File FileManager::showWriteBankFileSelector()
{
    return m_choosers.showWriteBankFileSelector();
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

void FileManager::newBankData()
{
    m_loader.newBankData();
}

// Choosers that save ----------------------------------------------------------

bool FileManager::saveAsBankData()
{
    return m_choosers.saveAsBankData();
}

bool FileManager::saveAsSequenceSet()
{
    return m_choosers.saveAsSequenceSet();
}

bool FileManager::saveAsSampleData(int sample)
{
    return m_choosers.saveAsSampleData(sample);
}

bool FileManager::saveAsGlobalData()
{
    return m_choosers.saveAsGlobalData();
}

bool FileManager::saveAsAllData()
{
    return m_choosers.saveAsAllData();
}

bool FileManager::exportSequenceToSmf(int pattern)
{
    return m_choosers.exportSequenceToSmf(pattern);
}

bool FileManager::exportSampleAsWave(int sample)
{
    return m_choosers.exportSampleAsWave(sample);
}

bool FileManager::exportSampleAsAiff(int sample)
{
    return m_choosers.exportSampleAsAiff(sample);
}

juce::File FileManager::showReceiveBankFileSelector()
{
    return m_choosers.showReceiveBankFileSelector();
}

juce::File FileManager::showBackupFileSelector()
{
    return m_choosers.showBackupFileSelector();
}

bool FileManager::showMultipleReceiveBankSelector()
{
    return m_choosers.showMultipleReceiveBankSelector();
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
    return m_choosers.addExtension(file, extension);
}

bool FileManager::confirmFileOverwrite(const juce::String& fileName)
{
    return m_choosers.confirmFileOverwrite(fileName);
}

bool FileManager::deleteTargetFile(const juce::File& file)
{
    return m_saver.deleteTargetFile(file);
}
