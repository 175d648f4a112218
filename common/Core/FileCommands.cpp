/*
 * Passes each command to the FileManager, which asks the user, does the work and shows the
 * warnings. The sample and pattern handlers read the current number from the Host at the moment of
 * the call, so the command acts on whatever is current then. The file manager's results are
 * dropped, so a handler's return value does not tell whether a file was loaded or saved.
 */
#include "common/Core/FileCommands.h"

#include "common/Core/FileManager.h"
#include "common/Core/Host.h"

FileCommands::FileCommands(ActionManager& actions) : CommandGroup(actions) {}

bool FileCommands::performNewBankData()
{
    if (auto* files = getFileManager())
        files->newBankData();
    // True even when there is no file manager, or when the user declined to discard the data; the
    // other bank, sample and sequence handlers answer in the same way.
    return true;
}

bool FileCommands::performOpenBankData()
{
    if (auto* files = getFileManager())
        files->openBankData();
    return true;
}

bool FileCommands::performSaveBankData()
{
    if (auto* files = getFileManager())
        files->saveBankData();
    return true;
}

bool FileCommands::performSaveAsBankData()
{
    if (auto* files = getFileManager())
        files->saveAsBankData();
    return true;
}

bool FileCommands::performLoadSample()
{
    if (auto* files = getFileManager())
        files->openSampleData(getHost()->getCurrentSampleNumber());
    return true;
}

bool FileCommands::performSaveSample()
{
    if (auto* files = getFileManager())
        files->saveAsSampleData(getHost()->getCurrentSampleNumber());
    return true;
}

bool FileCommands::performExportSampleToWav()
{
    if (auto* files = getFileManager())
        files->exportSampleAsWave(getHost()->getCurrentSampleNumber());
    return true;
}

bool FileCommands::performExportSampleToAiff()
{
    if (auto* files = getFileManager())
        files->exportSampleAsAiff(getHost()->getCurrentSampleNumber());
    return true;
}

bool FileCommands::performLoadSequence()
{
    if (auto* files = getFileManager())
        files->openSequenceSet();
    return true;
}

bool FileCommands::performSaveSequence()
{
    if (auto* files = getFileManager())
        files->saveAsSequenceSet();
    return true;
}

bool FileCommands::performImportSequence()
{
    if (auto* files = getFileManager())
        files->importSequenceFromSmf(getHost()->getCurrentSequenceNumber());
    return true;
}

bool FileCommands::performExportSequence()
{
    if (auto* files = getFileManager())
        files->exportSequenceToSmf(getHost()->getCurrentSequenceNumber());
    return true;
}

bool FileCommands::performLoadGlobal()
{
    // The two global data handlers return false without a file manager, unlike the handlers above.
    // A cancelled chooser still gives true.
    auto* files = getFileManager();
    if (files == nullptr)
        return false;
    files->openGlobalData();
    return true;
}

bool FileCommands::performSaveGlobal()
{
    auto* files = getFileManager();
    if (files == nullptr)
        return false;
    files->saveAsGlobalData();
    return true;
}
