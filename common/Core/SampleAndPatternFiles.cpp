/*
 * Moves sample and pattern data between files and the slots of the current bank. The loads and
 * imports that run here check the file and the bank's free space, fill a local SampleData or
 * SequenceData, and pass it to an undo action through performUndoable, so a failed read leaves the
 * slot as it was. executeLoadSampleData differs: it checks the type and posts the work to the file
 * manager. Exports run the other way, from the slot's data through an exporter to a target cleared
 * with deleteTargetFile, and end with a broadcast that a file was saved.
 */
#include "common/Core/SampleAndPatternFiles.h"

#include <memory>

#include "common/Actions/SetNewSampleAction.h"
#include "common/Actions/SetNewSequenceAction.h"
#include "common/Core/DataFileLoader.h"
#include "common/Core/DataFileSaver.h"
#include "common/Core/FileManager.h"
#include "common/Core/FileWarnings.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleExporter.h"
#include "common/DataCenter/SampleImportExportManager.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceDataExporter.h"
#include "common/DataCenter/SequenceDataImporter.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"
#include "common/GUI/Dialogs/ThreadRunningDialog.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
// Null while no Host exists, so callers test the result before they go on.
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}
} // namespace

bool SampleAndPatternFiles::executeLoadSampleData(int sample, const juce::File& file)
{
    if (CTBXSingleton<FileFormatManager>::sm_pInstance == nullptr || !m_files.checkFileExisting(file))
        return false;
    // An unsupported type is reported here, before anything is posted. The false returned after
    // posting therefore doesn't tell the caller that the load was refused.
    if (!isLoadableSampleFile(file))
    {
        FileWarnings::show("Error_FileUnsupportedFormat", file);
        return false;
    }
    m_files.postLoadSampleData(sample, file);
    return false;
}

// Without a FileFormatManager no file counts as loadable. The regular-file test comes before
// getFileType, so a folder is turned down without asking for its type.
bool SampleAndPatternFiles::isLoadableSampleFile(const juce::File& file)
{
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    if (formats == nullptr || !isRegularFile(file))
        return false;
    const auto type = formats->getFileType(file);
    return type == kFileTypeSampleData || type == kFileTypeAudioFile;
}

bool SampleAndPatternFiles::executeLoadMsSample(int sample, const juce::File& file)
{
    if (getHost() == nullptr || !m_files.checkFileExisting(file))
        return false;
    if (!m_files.checkBankMemorySampleFreeSpace())
    {
        FileWarnings::show("Error_NoFreeMemoryToLoadSample");
        return false;
    }
    // Read into a local first, so the slot isn't touched when loadItem fails. The undo manager can
    // keep the action after this local is gone, so the action must not depend on the pointer once
    // this method returns.
    SampleData loaded;
    if (!DataFileLoader::loadItem(loaded, file))
        return false;
    return performUndoable("LoadSample", new SetNewSampleAction(sample, &loaded));
}

// Brings in new audio but keeps the slot's parameter settings. Only the start and end points come
// from the import: a slot set to 100 and 500 that receives a file imported with 0 and 999 ends up
// with 0 and 999, and with its other packed parameters as before.
bool SampleAndPatternFiles::executeImportSample(int sample, const juce::File& file)
{
    auto* slot = m_files.getSampleData(sample);
    if (getHost() == nullptr || slot == nullptr || !m_files.checkFileExisting(file))
        return false;
    if (!m_files.checkBankMemorySampleFreeSpace())
    {
        FileWarnings::show("Error_NoFreeMemoryToLoadSample");
        return false;
    }
    // Taken from the slot before the dialog runs; the slot pointer isn't used again afterwards.
    const int originalTempo = slot->getParameter(SampleData::kOriginalTempo);
    const auto parameters = slot->getPackedSampleParameter();

    SampleData imported;
    bool done = false;
    {
        // The inner scope destroys the dialog first and then the importer it points to, both
        // before the imported sample is read below.
        ThreadRunningSampleImporter importer(&imported, file, getCurrentBankData());
        ThreadRunningDialog dialog(&importer, getLocalizedString("Command_Name_Sample_Import"), false,
                                   nullptr);
        // A cancelled import also ends without error, but leaves the sample as it was.
        done = dialog.execute() && importer.isImported();
    }
    if (!done)
        return false;
    // The imported points are saved before setByPackedData applies the old slot's parameters and
    // are written back after it. In another order the new audio could be left with the old
    // sample's range.
    const int start = imported.getParameter(SampleData::kStartPoint);
    const int end = imported.getParameter(SampleData::kEndPoint);
    imported.setByPackedData(parameters);
    imported.setParameter(SampleData::kStartPoint, start);
    imported.setParameter(SampleData::kEndPoint, end);
    imported.setParameter(SampleData::kOriginalTempo, originalTempo);
    imported.setOriginalFileName(file.getFileNameWithoutExtension());
    return performUndoable("ImportSample", new SetNewSampleAction(sample, &imported));
}

bool SampleAndPatternFiles::executeImportSequenceFromSmf(int pattern, const juce::File& file)
{
    if (getHost() == nullptr || m_files.getSequenceData(pattern) == nullptr ||
        !m_files.checkFileExisting(file))
        return false;
    if (!m_files.checkBankMemorySequenceFreeSpace())
    {
        FileWarnings::show("Error_NoFreeMemoryToLoadPattern");
        return false;
    }
    int global = 0;
    int keyboard = 1;
    getMidiChannels(global, keyboard);
    SequenceData imported;
    SequenceDataImporter importer;
    // A result of 0 means failure; the importer's own error string then becomes the warning, and
    // the pattern slot is left alone.
    if (importer.execute(&imported, file, global, keyboard) == 0)
    {
        FileWarnings::show(importer.getLastErrorString(), file);
        return false;
    }
    return performUndoable("ImportSmf", new SetNewSequenceAction(pattern, &imported));
}

bool SampleAndPatternFiles::executeExportSampleAsWave(int sample, const juce::File& file)
{
    return executeExportSample(FileManager::waveFormat, sample, file);
}

bool SampleAndPatternFiles::executeExportSampleAsAiff(int sample, const juce::File& file)
{
    return executeExportSample(FileManager::aiffFormat, sample, file);
}

bool SampleAndPatternFiles::executeExportSample(int format, int sample, const juce::File& file)
{
    auto* data = m_files.getSampleData(sample);
    if (!m_files.deleteTargetFile(file) || data == nullptr)
        return false;
    const SampleImportExportManager manager;
    std::unique_ptr<SampleExporter> exporter;
    if (format == FileManager::waveFormat)
        exporter = manager.createWaveExporterFor(file, 16);
    else if (format == FileManager::aiffFormat)
        exporter = manager.createAiffExporterFor(file, 16);
    else
        return false;
    // A null exporter counts as a failed save and is reported with the general failed outcome;
    // otherwise the exporter's last outcome selects the warning.
    const bool exported = exporter != nullptr && exporter->executeExport(data, 0);
    if (!exported)
    {
        FileWarnings::showFailedSave(
            exporter != nullptr ? exporter->getLastOutcome() : SafeFileWriter::Outcome::failed, file);
        return false;
    }
    // The exporter is destroyed before the broadcast, so whatever it holds on the file is released
    // before listeners react.
    exporter.reset();
    DataFileSaver::broadcastFileSaved(&m_files);
    return true;
}

bool SampleAndPatternFiles::executeExportSequenceToSmf(int pattern, const juce::File& file)
{
    auto* sequence = m_files.getSequenceData(pattern);
    if (getHost() == nullptr || sequence == nullptr)
        return false;
    int global = 0;
    int keyboard = 1;
    getMidiChannels(global, keyboard);
    // Only a notice: the export goes on. A sequence of length 64 with a specified length of 32
    // shows it, while equal lengths do not.
    if (sequence->getSequenceLength() > sequence->getSequenceSpecifiedLength())
        FileWarnings::show("SeqExport_NoticeRecordedLength");
    if (!m_files.deleteTargetFile(file))
        return false;
    SequenceDataExporter exporter;
    if (!exporter.execute(sequence, file, global, keyboard))
    {
        FileWarnings::show(exporter.getLastErrorString(), file);
        return false;
    }
    DataFileSaver::broadcastFileSaved(&m_files);
    return true;
}

// Both outputs are assigned before the settings are looked up, so callers get 0 and 1 when there
// is no global data.
void SampleAndPatternFiles::getMidiChannels(int& global, int& keyboard) const
{
    global = 0;
    keyboard = 1;
    if (auto* data = m_files.getGlobalData())
    {
        global = data->getParameter(GlobalData::kGlobalMidiChannel);
        keyboard = data->getParameter(GlobalData::kKeyboardMidiChannel);
    }
}

// Takes ownership of the action. With no undo manager the action is performed once and deleted on
// return, so the change still happens but can't be undone.
bool SampleAndPatternFiles::performUndoable(const juce::String& transaction, juce::UndoableAction* action)
{
    std::unique_ptr<juce::UndoableAction> owned(action);
    auto* host = getHost();
    auto* undoManager = host != nullptr ? host->getUndoManager() : nullptr;
    if (undoManager == nullptr)
        return owned->perform();
    undoManager->beginNewTransaction(transaction);
    // UndoManager::perform takes ownership even when the action fails, hence the release.
    return undoManager->perform(owned.release());
}
