/*
 * Takes each file command along the same path: choose() builds a ModalChooser and runs it, an
 * execute method of the file manager loads or writes the chosen file, and setInitialFolder() then
 * stores where it was. The nonexistent juce::File() stands for a cancelled chooser and for a
 * declined overwrite alike, and no file is loaded or written on it. The object keeps no state but
 * its reference to the FileManager, which must outlive it; the remembered folders live in
 * PreferencesData. The selectors that return a file leave the reading or writing to their caller.
 */
#include "common/Core/FileChoosers.h"

#include "common/Base/UserDocumentsFolder.h"
#include "common/Core/FileDiscardChecker.h"
#include "common/Core/FileManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/Core/WindowFactory.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleImportExportManager.h"
#include "common/DataCenter/SequenceData.h"

namespace
{
juce::String filterFor(const juce::String& extension)
{
    // An extension of ".mid" gives "*.mid", so the extension has to bring its own dot.
    return "*" + extension;
}
} // namespace

juce::File FileChoosers::getInitialFolder(int kind) const
{
    // An empty result falls through to the next choice, just as missing preferences do, and never
    // reaches the chooser.
    if (auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance)
        if (const auto stored = preferences->getFileFromPathString(preferences->getFilePathString(kind));
            stored != juce::File())
            return stored;
    // Nothing stored: a chooser given the nonexistent file would start in the
    // root folder, which the user may not write.
    if (auto* dataCenter = getDataCenter();
        dataCenter != nullptr && dataCenter->getSavedFile() != juce::File())
        if (const auto bankFolder = dataCenter->getSavedFile().getParentDirectory();
            isWritableFolder(bankFolder))
            return bankFolder;
    // Reached when the current bank has no saved file or the folder of that file cannot be
    // written.
    return getUserDocumentsFolder();
}

void FileChoosers::setInitialFolder(int kind, const juce::File& file)
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    // The nonexistent file means that nothing was chosen, and it must not replace a folder
    // remembered earlier.
    if (preferences == nullptr || file == juce::File())
        return;
    // The save choosers call this after the write, so a file that was written exists and is handed
    // on as it is. After a failed write there may be no file, and then its folder is stored
    // instead: for /songs/new.xyz that is /songs.
    juce::File stored = file;
    if (!stored.exists())
    {
        stored = file.getParentDirectory();
        // With the folder missing as well, the value stored earlier stays.
        if (!stored.isDirectory())
            return;
    }
    // A kind is remembered only if it has a case here; a new one without a case would fall to the
    // default and be dropped silently.
    switch (kind)
    {
    case FileManager::backupFile:
        preferences->setBackupFilePath(stored);
        break;
    case FileManager::bankFile:
        preferences->setBankFilePath(stored);
        break;
    case FileManager::sampleFile:
        preferences->setSampleFilePath(stored);
        break;
    case FileManager::patternFile:
        preferences->setPatternFilePath(stored);
        break;
    case FileManager::globalFile:
        preferences->setGlobalFilePath(stored);
        break;
    case FileManager::importableSampleFile:
        preferences->setImportableSampleFilePath(stored);
        break;
    case FileManager::importablePatternFile:
        preferences->setImportablePatternFilePath(stored);
        break;
    default:
        break;
    }
}

juce::String FileChoosers::sampleName(int sample) const
{
    auto* data = m_files.getSampleData(sample);
    return data != nullptr ? data->getSampleName() : juce::String();
}

juce::File FileChoosers::choose(ModalChooser::Kind kind, const juce::String& titleKey, int folderKind,
                                const juce::String& filter, const juce::String& fileName)
{
    ModalChooser chooser;
    chooser.kind = kind;
    chooser.title = getLocalizedString(titleKey);
    // The folder depends on folderKind and not on the filter, so choosers with different
    // extensions can share one remembered folder.
    chooser.folder = getInitialFolder(folderKind);
    chooser.filter = filter;
    chooser.fileName = fileName;
    return runChooserWithModalRunner(chooser);
}

juce::File FileChoosers::chooseSaveFile(const juce::String& titleKey, int folderKind,
                                        const juce::String& extension, const juce::String& name)
{
    // A name of blanks only must not turn into a proposal that is nothing but an extension. " Kit
    // " with ".wav" proposes "Kit.wav", while "  " proposes nothing.
    const auto trimmed = name.trim();
    const auto fileName = trimmed.isEmpty() ? juce::String() : trimmed + extension;
    const auto chosen =
        choose(ModalChooser::Kind::save, titleKey, folderKind, filterFor(extension), fileName);
    if (chosen == juce::File())
        return {};
    // The user may have typed a name without the extension. The file returned can therefore differ
    // from the chosen one, or be nonexistent when the overwrite question was declined.
    return addExtension(chosen, extension);
}

// Choosers that load ---------------------------------------------------------

bool FileChoosers::openBankData()
{
    // Asked before the chooser opens, so Cancel here shows no chooser at all. The load below gets
    // false for its own question, otherwise the user would be asked twice.
    if (!FileDiscardChecker().execute())
        return false;
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_Bank_Load", FileManager::bankFile,
                             filterFor(FileManager::kBankExtension));
    if (file == juce::File())
        return false;
    const bool result = m_files.executeLoadBankData(file, false);
    // Stored whatever the result, so after a damaged file the next chooser still starts where the
    // user was looking.
    setInitialFolder(FileManager::bankFile, file);
    return result;
}

bool FileChoosers::openAllData()
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_BankMemoryRestore",
                             FileManager::backupFile, filterFor(FileManager::kAllDataExtension));
    if (file == juce::File())
        return false;
    const bool result = m_files.executeLoadAllData(file, false);
    setInitialFolder(FileManager::backupFile, file);
    return result;
}

bool FileChoosers::openSequenceSet()
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_Sequence_Load", FileManager::patternFile,
                             filterFor(FileManager::kSequenceSetExtension));
    if (file == juce::File())
        return false;
    // False also comes back when the file's patterns equal the present ones, so it does not by
    // itself mean that the read failed.
    const bool result = m_files.executeLoadSequenceSet(file);
    setInitialFolder(FileManager::patternFile, file);
    return result;
}

bool FileChoosers::openGlobalData()
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_Global_Load", FileManager::globalFile,
                             filterFor(FileManager::kGlobalExtension));
    if (file == juce::File())
        return false;
    const bool result = m_files.executeLoadGlobalData(file);
    setInitialFolder(FileManager::globalFile, file);
    return result;
}

bool FileChoosers::openSampleData(int sample)
{
    // Only the audio extensions that the file types know as audio files.
    juce::String filter = filterFor(FileManager::kSampleExtension) + ";";
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    // A made-up path such as /x.wav carries the extension to getFileType(). Without a format
    // manager the filter offers the program's own sample files only.
    for (const auto& extension : SampleImportExportManager().getSupportedFormatExtensions())
        if (formats != nullptr && formats->getFileType(juce::File("/x" + extension)) == kFileTypeAudioFile)
            filter += filterFor(extension) + ";";
    const auto file =
        choose(ModalChooser::Kind::open, "Command_Name_Sample_Load", FileManager::sampleFile, filter);
    if (file == juce::File())
        return false;
    // The file manager only checks the file and posts the load here, then returns false; the
    // sample changes later, when the message is handled. The false result therefore does not mean
    // that the file was refused.
    const bool result = m_files.executeLoadSampleData(sample, file);
    setInitialFolder(FileManager::sampleFile, file);
    return result;
}

bool FileChoosers::importSequenceFromSmf(int pattern)
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_Sequence_ImportSmf",
                             FileManager::importablePatternFile, filterFor(FileManager::kMidiExtension));
    if (file == juce::File())
        return false;
    const bool result = m_files.executeImportSequenceFromSmf(pattern, file);
    setInitialFolder(FileManager::importablePatternFile, file);
    return result;
}

juce::File FileChoosers::showWriteBankFileSelector()
{
    const auto file = choose(ModalChooser::Kind::open, "Command_Name_BankMemoryWriteBank",
                             FileManager::bankFile, filterFor(FileManager::kBankExtension));
    // A cancelled chooser leaves the remembered folder alone. Nothing is read here; the caller
    // gets the file.
    if (file != juce::File())
        setInitialFolder(FileManager::bankFile, file);
    return file;
}

// Choosers that save ----------------------------------------------------------

bool FileChoosers::saveAsBankData()
{
    auto* bank = getCurrentBankData();
    const auto file =
        chooseSaveFile("Command_Name_Bank_Save", FileManager::bankFile, FileManager::kBankExtension,
                       bank != nullptr ? bank->getBankName() : juce::String());
    if (file == juce::File())
        return false;
    // The overwrite question is settled by now, but the file manager still refuses a folder or a
    // file without write access and says so.
    const bool result = m_files.executeSaveBankData(file);
    setInitialFolder(FileManager::bankFile, file);
    return result;
}

bool FileChoosers::saveAsSequenceSet()
{
    const auto file = chooseSaveFile("Command_Name_Sequence_Save", FileManager::patternFile,
                                     FileManager::kSequenceSetExtension);
    if (file == juce::File())
        return false;
    const bool result = m_files.executeSaveSequenceSet(file);
    setInitialFolder(FileManager::patternFile, file);
    return result;
}

bool FileChoosers::saveAsSampleData(int sample)
{
    const auto file = chooseSaveFile("Command_Name_Sample_Save", FileManager::sampleFile,
                                     FileManager::kSampleExtension, sampleName(sample));
    if (file == juce::File())
        return false;
    const bool result = m_files.executeSaveSampleData(sample, file);
    setInitialFolder(FileManager::sampleFile, file);
    return result;
}

bool FileChoosers::saveAsGlobalData()
{
    const auto file =
        chooseSaveFile("Command_Name_Global_Save", FileManager::globalFile, FileManager::kGlobalExtension);
    if (file == juce::File())
        return false;
    const bool result = m_files.executeSaveGlobalData(file);
    setInitialFolder(FileManager::globalFile, file);
    return result;
}

bool FileChoosers::saveAsAllData()
{
    const auto file =
        chooseSaveFile("Command_Name_AllData_Save", FileManager::backupFile, FileManager::kAllDataExtension);
    if (file == juce::File())
        return false;
    const bool result = m_files.executeSaveAllData(file);
    setInitialFolder(FileManager::backupFile, file);
    return result;
}

bool FileChoosers::exportSequenceToSmf(int pattern)
{
    // Looked up for its name only. With no such pattern the chooser still opens without a
    // proposal, and the export then returns false.
    auto* sequence = m_files.getSequenceData(pattern);
    const auto file = chooseSaveFile("Command_Name_Sequence_ExportSmf", FileManager::importablePatternFile,
                                     FileManager::kMidiExtension,
                                     sequence != nullptr ? sequence->getName() : juce::String());
    if (file == juce::File())
        return false;
    const bool result = m_files.executeExportSequenceToSmf(pattern, file);
    setInitialFolder(FileManager::importablePatternFile, file);
    return result;
}

bool FileChoosers::exportSampleAsWave(int sample)
{
    // The Wave and Aiff exports share the remembered folder of importableSampleFile, apart from
    // the sampleFile folder that loading and saving samples use.
    const auto file = chooseSaveFile("Command_Name_Sample_Export_Wav", FileManager::importableSampleFile,
                                     FileManager::kWaveExtension, sampleName(sample));
    if (file == juce::File())
        return false;
    const bool result = m_files.executeExportSampleAsWave(sample, file);
    setInitialFolder(FileManager::importableSampleFile, file);
    return result;
}

bool FileChoosers::exportSampleAsAiff(int sample)
{
    const auto file = chooseSaveFile("Command_Name_Sample_Export_Aiff", FileManager::importableSampleFile,
                                     FileManager::kAiffExtension, sampleName(sample));
    if (file == juce::File())
        return false;
    const bool result = m_files.executeExportSampleAsAiff(sample, file);
    setInitialFolder(FileManager::importableSampleFile, file);
    return result;
}

juce::File FileChoosers::showReceiveBankFileSelector()
{
    const auto chosen = choose(ModalChooser::Kind::save, "Command_Name_BankMemoryReceiveBank",
                               FileManager::bankFile, filterFor(FileManager::kBankExtension));
    if (chosen == juce::File())
        return {};
    const auto file = addExtension(chosen, FileManager::kBankExtension);
    // A declined overwrite leaves file nonexistent, which setInitialFolder() would ignore. Passing
    // the chosen file instead still remembers the folder the user went to.
    setInitialFolder(FileManager::bankFile, file != juce::File() ? file : chosen);
    return file;
}

juce::File FileChoosers::showBackupFileSelector()
{
    const auto chosen = choose(ModalChooser::Kind::save, "Command_Name_BankMemoryBackup",
                               FileManager::bankFile, filterFor(FileManager::kAllDataExtension));
    if (chosen == juce::File())
        return {};
    const auto file = addExtension(chosen, FileManager::kAllDataExtension);
    // As in showReceiveBankFileSelector(), the chosen file stands in when the overwrite was
    // declined.
    setInitialFolder(FileManager::bankFile, file != juce::File() ? file : chosen);
    return file;
}

bool FileChoosers::showMultipleReceiveBankSelector()
{
    // Needed to centre the dialog on the main window, so without a controller no dialog is tried.
    auto* controller = getGuiController();
    if (controller == nullptr)
        return false;
    return runWithModalRunner(
               [controller](ModalRunner& runner)
               {
                   // Without a window factory the lambda gives 0, which the comparison at the end
                   // turns into false, the same answer as a dialog that ends with 0.
                   auto* windows = WindowFactory::getCurrent();
                   if (windows == nullptr)
                       return 0;
                   // Owns the component while the dialog works on the bare pointer, so it has to
                   // stay in scope until runDialog() returns.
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

// The overwrite question ------------------------------------------------------

juce::File FileChoosers::addExtension(const juce::File& file, const juce::String& extension)
{
    // No question here: it is asked only about a name that this function made and the user did not
    // see in the chooser.
    if (file.hasFileExtension(extension))
        return file;
    const auto withExtension = file.withFileExtension(extension);
    // With ".wav", a chosen take.txt becomes take.wav; if take.wav exists, the user has to agree
    // before it is returned.
    if (withExtension.exists() && !confirmFileOverwrite(withExtension.getFileName()))
        return {};
    return withExtension;
}

bool FileChoosers::confirmFileOverwrite(const juce::String& fileName)
{
    ModalBox box;
    box.buttons = ModalBox::Buttons::okCancel;
    box.icon = juce::AlertWindow::WarningIcon;
    box.title = getLocalizedString("ConfirmOverwrite_Title");
    box.message = getLocalizedString("ConfirmOverwrite_MessagePrefix") + " " + fileName + " " +
                  getLocalizedString("ConfirmOverwrite_MessagePostfix");
    box.buttonTexts.add(getLocalizedString("ConfirmOverwrite_ButtonOverwrite"));
    box.buttonTexts.add(getLocalizedString("Button_Cancel"));
    // Only 1 counts as consent. Cancel, and any other result, keeps the existing file.
    return runWithModalRunner([&](ModalRunner& runner) { return runner.runBox(box); }) == 1;
}
