/*
 * Writes items to files through one path: each executeSave method hands its object to writeItem
 * and, only after a complete write, broadcasts that a file was saved. saveBankData and saveAllData
 * sit in front and pass the choice of file to the file manager. The save of the current bank also
 * updates the data center's modified flag and saved file; the other saves leave both alone.
 */
#include "common/Core/DataFileSaver.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/Exception.h"
#include "common/Core/FileManager.h"
#include "common/Core/FileWarnings.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceSet.h"
#include "library/tbx/SafeFileWriter.h"

bool DataFileSaver::saveBankData()
{
    auto* dataCenter = ::getDataCenter();
    if (dataCenter == nullptr)
        return false;
    // A default-constructed juce::File stands for no file yet, as for a bank that was never loaded
    // or saved.
    if (dataCenter->getSavedFile() == juce::File())
        return m_files.saveAsBankData();
    return m_files.executeSaveBankData(dataCenter->getSavedFile());
}

bool DataFileSaver::saveAllData()
{
    // There is no saved all-data file: every save asks for one.
    return m_files.saveAsAllData();
}

bool DataFileSaver::writeItem(Data* item, const juce::File& file)
{
    if (!m_files.deleteTargetFile(file))
        return false;
    // The executeSave methods pass on their pointers unchecked, so a missing object, such as a
    // null bank, ends here with a warning instead of in the lambda.
    if (item == nullptr)
    {
        FileWarnings::show("Error_FileFailedToOpenToSave", file);
        return false;
    }
    // Failures arrive in two ways: an Exception is shown with its own message, anything else comes
    // back as an outcome and is shown below. Either way the user sees one box.
    auto outcome = SafeFileWriter::Outcome::failed;
    try
    {
        outcome = SafeFileWriter::writeWithOutcome(file, [item](juce::OutputStream& stream)
                                                   { return item->saveToStream(&stream); });
    }
    catch (const Exception& e)
    {
        FileWarnings::show(e, file);
        return false;
    }
    if (outcome != SafeFileWriter::Outcome::written)
        FileWarnings::showFailedSave(outcome, file);
    return outcome == SafeFileWriter::Outcome::written;
}

void DataFileSaver::broadcastFileSaved(juce::MessageListener* sender)
{
    broadcastMessage(new ApplicationMessage(MessageFileSaved), sender);
}

bool DataFileSaver::executeSaveBankData(const juce::File& file)
{
    auto* dataCenter = ::getDataCenter();
    if (dataCenter == nullptr || !writeItem(dataCenter->getCurrentBank(), file))
        return false;
    // Set only after the write succeeded, so a failed save leaves the bank marked as modified and
    // tied to its earlier file.
    dataCenter->setModified(false);
    dataCenter->setSavedFile(file);
    broadcastChangeMessage(&m_files);
    broadcastFileSaved(&m_files);
    return true;
}

bool DataFileSaver::executeSaveBankData(const juce::File& file, BankData* bank)
{
    if (!writeItem(bank, file))
        return false;
    broadcastFileSaved(&m_files);
    return true;
}

bool DataFileSaver::executeSaveAllData(const juce::File& file)
{
    if (!writeItem(m_files.getAllData(), file))
        return false;
    broadcastFileSaved(&m_files);
    return true;
}

bool DataFileSaver::executeSaveSequenceSet(const juce::File& file)
{
    if (!writeItem(m_files.getSequenceSet(), file))
        return false;
    broadcastFileSaved(&m_files);
    return true;
}

bool DataFileSaver::executeSaveGlobalData(const juce::File& file)
{
    if (!writeItem(m_files.getGlobalData(), file))
        return false;
    broadcastFileSaved(&m_files);
    return true;
}

bool DataFileSaver::executeSaveSampleData(int sample, const juce::File& file)
{
    if (!writeItem(m_files.getSampleData(sample), file))
        return false;
    broadcastFileSaved(&m_files);
    return true;
}

bool DataFileSaver::deleteTargetFile(const juce::File& file)
{
    // A new file passes without a look at its folder; if it cannot be created there, the write
    // itself has to report it.
    if (!file.exists())
        return true;
    if (!file.isDirectory() && file.hasWriteAccess())
        return true;
    FileWarnings::show("Error_FileFailedToOpenToSave", file);
    return false;
}
