/*
 * Drives the file manager of a running Host through its choosers, loads, imports, saves and
 * exports, and checks the files on disk, the data in memory, the boxes shown and the messages
 * posted. Answers to dialogs are queued on the runner before the dialog shows, and what was shown
 * is read back afterwards, with clearCalls parting one case from the next. Many tests are a table
 * of lambdas run by one loop. The Host is new for each test but shared by the cases of a loop, so
 * a loop puts back stored folders, write faults and file modes that would change a later case.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/FileBasedStoredBankData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/DataCenter/StoredBankData.h"
#include "common/DataCenter/StoredGlobalSettings.h"
#include "common/GUI/Dialogs/MultipleFileSelectorComponent.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "tests/Core/FileManagerFixture.h"
#include "tests/support/RunAsUser.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/StartedProcess.h"

using vxtest::FileManagerFixture;
using Kind = vxtest::StrictModalRunner::Kind;

namespace
{
/** One sine file written by sox (16-bit unless encoding says otherwise);
    false when sox is missing or failed. */
bool soxSine(const juce::File& file, int rate, int channels, double seconds, const char* encoding = "-b 16")
{
    juce::StringArray args{"sox", "-n", "-r", juce::String(rate), "-c", juce::String(channels)};
    // addTokens splits the encoding at its spaces, so "-b 32 -e floating-point" becomes four
    // arguments. They stand before the file name because sox applies format options to the file
    // that follows them.
    args.addTokens(encoding, " ", "");
    args.addArray({file.getFullPathName(), "synth", juce::String(seconds), "sine", "440"});
    // runTool answers an empty text for a silent success and for a failure alike, so the file's
    // existence is what tells them apart. The file must therefore not exist before the call.
    return vxtest::runTool(args).isEmpty() && file.existsAsFile();
}
} // namespace

class FileManagerChoosers : public FileManagerFixture
{
};

// Runs each operation twice: once with the chooser cancelled, to see how it was opened and that
// nothing else happened, and once with a file chosen, to see that the work behind the chooser is
// reached.
TEST_F(FileManagerChoosers, EachOperationOpensItsChooserAndRunsItsWork)
{
    // Seven distinct folders, one per kind, so the chooser's start shows the kind.
    for (int kind = 0; kind <= 6; ++kind)
    {
        const auto kindFolder = folder.getChildFile("kind" + juce::String(kind));
        kindFolder.createDirectory();
        // The folder is made before it is stored, because setInitialFolder keeps the folder it had
        // when the new one does not exist.
        files->setInitialFolder(kind, kindFolder);
    }
    // A save or export proposes the name of what it writes.
    bank().setBankName("KIT 7");
    // Sample 0 and pattern 1 are the ones that the save and export rows below write, so these
    // names must come back as proposed file names.
    bank().getSampleData(0)->setSampleName("KICK");
    bank().getSequenceData(1)->setName("GROOVE");
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        ModalChooser::Kind chooser;
        const char* titleKey;
        // The kind gives both the folder the chooser must start in, such as "kind3" for 3, and the
        // preference that must change once a file is chosen.
        int kind;
        juce::String filter;
        juce::String extension; ///< the file a save writes, or "" for a load
        juce::String proposed;  ///< the name proposed in the chooser
    };
    // Loading and saving the same sort of data share a kind. The two audio exports have kind 5 to
    // themselves, apart from kind 2 of the sample files, and MIDI import and export share kind 6.
    const Case cases[] = {
        {"openBankData", [&] { files->openBankData(); }, ModalChooser::Kind::open, "Command_Name_Bank_Load",
         1, "*.vxgbx_bank", "", ""},
        {"openAllData", [&] { files->openAllData(); }, ModalChooser::Kind::open,
         "Command_Name_BankMemoryRestore", 0, "*.vxgbx_all", "", ""},
        {"openSequenceSet", [&] { files->openSequenceSet(); }, ModalChooser::Kind::open,
         "Command_Name_Sequence_Load", 3, "*.vxgbx_seq", "", ""},
        {"openGlobalData", [&] { files->openGlobalData(); }, ModalChooser::Kind::open,
         "Command_Name_Global_Load", 4, "*.vxgbx_glob", "", ""},
        {"openSampleData", [&] { files->openSampleData(3); }, ModalChooser::Kind::open,
         "Command_Name_Sample_Load", 2, "*.vxgbx_sample;*.wav;*.aiff;*.aif;", "", ""},
        {"importSequenceFromSmf", [&] { files->importSequenceFromSmf(2); }, ModalChooser::Kind::open,
         "Command_Name_Sequence_ImportSmf", 6, "*.mid", "", ""},
        {"saveAsBankData", [&] { files->saveAsBankData(); }, ModalChooser::Kind::save,
         "Command_Name_Bank_Save", 1, "*.vxgbx_bank", ".vxgbx_bank", "KIT 7.vxgbx_bank"},
        {"saveAsSequenceSet", [&] { files->saveAsSequenceSet(); }, ModalChooser::Kind::save,
         "Command_Name_Sequence_Save", 3, "*.vxgbx_seq", ".vxgbx_seq", ""},
        {"saveAsSampleData", [&] { files->saveAsSampleData(0); }, ModalChooser::Kind::save,
         "Command_Name_Sample_Save", 2, "*.vxgbx_sample", ".vxgbx_sample", "KICK.vxgbx_sample"},
        {"saveAsGlobalData", [&] { files->saveAsGlobalData(); }, ModalChooser::Kind::save,
         "Command_Name_Global_Save", 4, "*.vxgbx_glob", ".vxgbx_glob", ""},
        {"saveAsAllData", [&] { files->saveAsAllData(); }, ModalChooser::Kind::save,
         "Command_Name_AllData_Save", 0, "*.vxgbx_all", ".vxgbx_all", ""},
        {"exportSequenceToSmf", [&] { files->exportSequenceToSmf(1); }, ModalChooser::Kind::save,
         "Command_Name_Sequence_ExportSmf", 6, "*.mid", ".mid", "GROOVE.mid"},
        {"exportSampleAsWave", [&] { files->exportSampleAsWave(0); }, ModalChooser::Kind::save,
         "Command_Name_Sample_Export_Wav", 5, "*.wav", ".wav", "KICK.wav"},
        {"exportSampleAsAiff", [&] { files->exportSampleAsAiff(0); }, ModalChooser::Kind::save,
         "Command_Name_Sample_Export_Aiff", 5, "*.aif", ".aif", "KICK.aif"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cancelled: the chooser is the only thing that happens.
        runner.clearCalls();
        // An empty file stands for a chooser that the user cancelled.
        runner.answerChooser({});
        c.operation();
        // Exactly one call means that no box and no second dialog followed the cancelled chooser.
        // It is an ASSERT because the next line reads the first call.
        ASSERT_EQ(runner.calls().size(), 1u);
        const auto& call = runner.calls()[0];
        EXPECT_EQ(call.kind, Kind::chooser);
        EXPECT_EQ(call.chooserKind, c.chooser);
        EXPECT_EQ(call.title, getLocalizedString(c.titleKey));
        EXPECT_TRUE(call.title.isNotEmpty());
        // The seven folders have different names, so an operation that asked for the wrong kind
        // would show up here as a wrong folder.
        EXPECT_EQ(call.folder, folder.getChildFile("kind" + juce::String(c.kind)));
        EXPECT_EQ(call.filter, c.filter);
        EXPECT_EQ(call.fileName, c.proposed);
        EXPECT_FALSE(controller->isModalDialogShowing());
        EXPECT_FALSE(contains(takeMessages(), MessageFileSaved));

        // Chosen: a load reaches its loader (which finds no file), a save
        // writes the file with its extension added.
        runner.clearCalls();
        // The name is chosen without an extension. For saveAsBankData it is
        // "chosen_saveAsBankData", and the file expected on disk is
        // "chosen_saveAsBankData.vxgbx_bank".
        const auto chosen = folder.getChildFile(juce::String("chosen_") + c.name);
        runner.answerChooser(chosen);
        // Only a load needs an answer here: its file does not exist, so it warns. A save under a
        // new name has nothing to ask.
        if (c.extension.isEmpty())
            runner.answerBox(1);
        c.operation();
        if (c.extension.isEmpty())
        {
            // One box in all also shows that openBankData put no discard question before its
            // warning.
            ASSERT_EQ(runner.boxes().size(), 1u);
            EXPECT_EQ(runner.boxes()[0].key, "Error_FileTargetFileNotExist");
        }
        else
        {
            EXPECT_TRUE(chosen.withFileExtension(c.extension).existsAsFile());
            EXPECT_TRUE(contains(takeMessages(), MessageFileSaved));
        }
        // Even a load that failed stores the folder: the choice in the chooser counts, not what
        // came of it.
        EXPECT_EQ(preferences->getFilePathString(c.kind), folder.getFullPathName())
            << "the folder of the chosen file is remembered";
        // The choice has just moved this kind's folder to the parent. It is put back because a
        // later row may use the same kind, as openSequenceSet and saveAsSequenceSet both do.
        files->setInitialFolder(c.kind, folder.getChildFile("kind" + juce::String(c.kind)));
    }
}

TEST_F(FileManagerChoosers, SelectorsReturnTheChosenFileAndRememberOnlyFoldersThatExist)
{
    runner.answerChooser(folder.getChildFile("backup"));
    // The extension is added to the name returned, and the folder goes into the bank folder
    // preference although the file is a backup. The other chooser table of these tests lists this
    // selector under the bank kind for the same reason.
    EXPECT_EQ(files->showBackupFileSelector(), folder.getChildFile("backup.vxgbx_all"));
    EXPECT_EQ(preferences->m_bankFileFolder, folder.getFullPathName());

    // The overwrite question refused: the nonexistent file, and the folder is
    // still the chosen one's, never erased.
    folder.getChildFile("received.vxgbx_bank").create();
    // The chosen name has no extension and no such file exists. The question arises because the
    // name is completed first, to received.vxgbx_bank, which was created just above.
    runner.answerChooser(folder.getChildFile("received"));
    runner.answerBox(0);
    EXPECT_EQ(files->showReceiveBankFileSelector(), juce::File());
    EXPECT_EQ(preferences->m_bankFileFolder, folder.getFullPathName());
    EXPECT_EQ(runner.boxes().back().buttons, ModalBox::Buttons::okCancel);
    EXPECT_TRUE(runner.boxes().back().message.contains("received.vxgbx_bank"));

    // The path names a file, and its parent folder does not exist. The preference must keep its
    // last value, since a chooser could not start in the new one.
    files->setInitialFolder(FileManager::bankFile, juce::File("/no/such/folder/file.vxgbx_bank"));
    EXPECT_EQ(preferences->m_bankFileFolder, folder.getFullPathName());

    // A name that already ends in the extension must come back as it is, not with the extension
    // twice.
    runner.answerChooser(folder.getChildFile("write.vxgbx_bank"));
    EXPECT_EQ(files->showWriteBankFileSelector(), folder.getChildFile("write.vxgbx_bank"));
}

TEST_F(FileManagerChoosers, AKindWithoutAFolderStartsInTheFirstFolderStored)
{
    // Back to the defaults, so that the two folders set next are the only ones stored and their
    // order decides the result.
    preferences->setDefaults();
    preferences->m_globalFileFolder = folder.getFullPathName();
    // This folder does not exist, yet it is the one returned below: the choice between stored
    // folders goes by whether a text is stored, not by what is on disk.
    preferences->m_sampleFileFolder = folder.getChildFile("missing").getFullPathName();
    EXPECT_EQ(files->getInitialFolder(FileManager::patternFile), folder.getChildFile("missing"))
        << "the sample folder comes before the global one";
    preferences->m_sampleFileFolder.clear();
    EXPECT_EQ(files->getInitialFolder(FileManager::patternFile), folder);
    // A number that is no kind at all takes the same way as a kind without a folder.
    EXPECT_EQ(files->getInitialFolder(99), folder);
}

/** A new user's profile: HOME and XDG_CONFIG_HOME name empty folders of the
    test's own before the Host starts, so it reads no preferences and no
    folder is stored for any kind of file. */
class FreshProfileChoosers : public FileManagerFixture
{
protected:
    // The members that set the environment are built with the fixture object, before googletest
    // calls SetUp, so the Host started here already sees the empty profile. The loop makes sure of
    // that, since one stored folder would decide every result of these tests.
    void SetUp() override
    {
        FileManagerFixture::SetUp();
        for (int kind = 0; kind <= 6; ++kind)
            ASSERT_TRUE(preferences->getFilePathString(kind).isEmpty()) << "a folder is stored for " << kind;
    }

    // The Host is stopped before the profile it was started with is removed. The environment
    // members live on until the fixture object is destroyed.
    void TearDown() override
    {
        FileManagerFixture::TearDown();
        profile.deleteRecursively();
    }

    /** A home folder of its own under the profile, made now. */
    juce::File makeHome(const juce::String& name) const
    {
        const auto home = profile.getChildFile(name);
        EXPECT_TRUE(home.createDirectory().wasOk());
        return home;
    }

    // One chooser to run; kind is the kind whose stored folder it must start in when there is one.
    struct Chooser
    {
        const char* name;
        int kind;
        std::function<void()> run;
    };

    /** Every chooser of the file manager that starts in a kind's folder. */
    std::vector<Chooser> everyChooser()
    {
        // The lambdas hold the fixture's this pointer, so the list must not outlive the test.
        // Choosers that need an index use 0. Those listed under importableSampleFile and
        // importablePatternFile have folders apart from the sample and pattern files of the
        // editor's own formats.
        return {
            {"openBankData", FileManager::bankFile, [this] { files->openBankData(); }},
            {"openAllData", FileManager::backupFile, [this] { files->openAllData(); }},
            {"openSequenceSet", FileManager::patternFile, [this] { files->openSequenceSet(); }},
            {"openGlobalData", FileManager::globalFile, [this] { files->openGlobalData(); }},
            {"openSampleData", FileManager::sampleFile, [this] { files->openSampleData(0); }},
            {"importSequenceFromSmf", FileManager::importablePatternFile,
             [this] { files->importSequenceFromSmf(0); }},
            {"showWriteBankFileSelector", FileManager::bankFile,
             [this] { files->showWriteBankFileSelector(); }},
            {"saveAsBankData", FileManager::bankFile, [this] { files->saveAsBankData(); }},
            {"saveAsSequenceSet", FileManager::patternFile, [this] { files->saveAsSequenceSet(); }},
            {"saveAsSampleData", FileManager::sampleFile, [this] { files->saveAsSampleData(0); }},
            {"saveAsGlobalData", FileManager::globalFile, [this] { files->saveAsGlobalData(); }},
            {"saveAsAllData", FileManager::backupFile, [this] { files->saveAsAllData(); }},
            {"exportSequenceToSmf", FileManager::importablePatternFile,
             [this] { files->exportSequenceToSmf(0); }},
            {"exportSampleAsWave", FileManager::importableSampleFile,
             [this] { files->exportSampleAsWave(0); }},
            {"exportSampleAsAiff", FileManager::importableSampleFile,
             [this] { files->exportSampleAsAiff(0); }},
            {"showReceiveBankFileSelector", FileManager::bankFile,
             [this] { files->showReceiveBankFileSelector(); }},
            {"showBackupFileSelector", FileManager::bankFile, [this] { files->showBackupFileSelector(); }},
        };
    }

    /** The folder the chooser starts in, cancelled at once; none when it
        did not show. */
    juce::File startOf(const Chooser& chooser)
    {
        // Clearing first makes the count below speak of this chooser alone. Cancelling keeps the
        // preferences as they are, so many choosers can be asked in a row without one changing the
        // start of the next.
        runner.clearCalls();
        runner.answerChooser({});
        chooser.run();
        // Anything but a single chooser, such as a box shown before it, gives an empty file, which
        // the caller reports or fails to match.
        if (runner.calls().size() != 1u || runner.calls()[0].kind != Kind::chooser)
            return {};
        return runner.calls()[0].folder;
    }

    // Must stay declared above m_home and m_config: members are initialised in the order of their
    // declaration, and both read this folder.
    juce::File profile = makeProfile();

private:
    static juce::File makeProfile()
    {
        // A name not yet in use keeps two runs on one machine from sharing a profile.
        const auto root =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("profile", "");
        // createDirectory makes the missing parents too, so this one call makes the root, the home
        // folder and its .config.
        root.getChildFile("home/.config").createDirectory();
        return root;
    }

    // These set the process environment, which the Host reads as it starts. Setting them in SetUp
    // after the base class would come too late.
    vxtest::ScopedEnvironment m_home{"HOME", profile.getChildFile("home").getFullPathName()};
    vxtest::ScopedEnvironment m_config{"XDG_CONFIG_HOME",
                                       profile.getChildFile("home/.config").getFullPathName()};
};

// The superuser may write every folder: run as root, the test runs each case
// about a folder the user may not write as another user, from the making of
// the home folder to the last chooser. So that such a user's process can
// report back, each case answers what went wrong as a text.
TEST_F(FreshProfileChoosers, WithNoFolderStoredEveryChooserStartsInAFolderOfTheUsers)
{
    // One way a user's home and bank can stand. prepare builds it and returns the folder expected;
    // it reports trouble as text instead of failing an assertion, because it may run in another
    // process.
    struct Case
    {
        const char* name;
        /** Prepares the home folder and the bank, adding to trouble what
            stopped it; the folder every chooser must start in. */
        std::function<juce::File(const juce::File& home, juce::String& trouble)> prepare;
        bool needsPermissions; ///< the case makes a folder the user may not write
    };
    // Writes a new bank into the folder and opens it, so that it becomes the saved file whose
    // folder the choosers should follow. The last condition checks just that: a load that left
    // another saved file would make the case test nothing.
    const auto openBankIn = [this](const juce::File& bankFolder, juce::String& trouble)
    {
        const auto file = bankFolder.getChildFile("kit.vxgbx_bank");
        if (!bankFolder.createDirectory().wasOk() ||
            !SafeFileWriter::write(file, [](juce::OutputStream& s) { return BankData().saveToStream(&s); }) ||
            !files->executeLoadBankData(file, false) || dataCenter->getSavedFile() != file)
            trouble << "\nthe bank was not opened from " << file.getFullPathName();
    };
    // Mode 0555 lets the user list and enter the folder but make nothing in it. access then asks
    // the system itself, because for root the mode stops nothing and the case would prove nothing.
    const auto makeUnwritable = [](const juce::File& made, juce::String& trouble)
    {
        const auto path = made.getFullPathName().toRawUTF8();
        if (!made.createDirectory().wasOk() || ::chmod(path, 0555) != 0 || ::access(path, W_OK) == 0)
            trouble << "\nthe user may still write " << made.getFullPathName();
    };
    // Together the cases fix an order: the folder of the opened bank, then the documents folder,
    // then the home folder. Each of the first two is passed over when it is missing or the user
    // may not write it.
    const Case cases[] = {
        {"a new bank without a documents folder: the home folder",
         [](const juce::File& home, juce::String&) { return home; }, false},
        {"a new bank: the documents folder",
         [](const juce::File& home, juce::String&)
         {
             home.getChildFile("Documents").createDirectory();
             return home.getChildFile("Documents");
         },
         false},
        {"a new bank: the documents folder that the user's folder list names",
         [](const juce::File& home, juce::String&)
         {
             // Documents exists beside Papers, so only reading the list can lead to Papers. The
             // list lies in the .config of this case's home, while XDG_CONFIG_HOME still names the
             // one in the profile.
             home.getChildFile("Documents").createDirectory();
             home.getChildFile("Papers").createDirectory();
             home.getChildFile(".config").createDirectory();
             home.getChildFile(".config/user-dirs.dirs")
                 .replaceWithText("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
             return home.getChildFile("Papers");
         },
         false},
        {"a new bank and a documents folder the user may not write: the home folder",
         [&](const juce::File& home, juce::String& trouble)
         {
             // The folder is there and can be read; being unwritable is the one thing that rules
             // it out.
             makeUnwritable(home.getChildFile("Documents"), trouble);
             return home;
         },
         true},
        {"a bank opened from a file: the file's folder",
         [&](const juce::File& home, juce::String& trouble)
         {
             // Documents is made as well, to show that the bank's folder wins over it and is not
             // just the last one left.
             home.getChildFile("Documents").createDirectory();
             openBankIn(home.getChildFile("banks"), trouble);
             return home.getChildFile("banks");
         },
         false},
        {"a bank opened from a file whose folder has gone: the documents folder",
         [&](const juce::File& home, juce::String& trouble)
         {
             home.getChildFile("Documents").createDirectory();
             // The bank is opened first and its folder removed afterwards, so the saved file still
             // names a folder that no longer exists.
             openBankIn(home.getChildFile("banks"), trouble);
             home.getChildFile("banks").deleteRecursively();
             return home.getChildFile("Documents");
         },
         false},
        {"a bank opened from a folder the user may not write: the documents folder",
         [&](const juce::File& home, juce::String& trouble)
         {
             home.getChildFile("Documents").createDirectory();
             // The order matters: the bank has to be written before the folder is closed to
             // writing.
             openBankIn(home.getChildFile("banks"), trouble);
             makeUnwritable(home.getChildFile("banks"), trouble);
             return home.getChildFile("Documents");
         },
         true},
    };

    // Makes a home folder in the folder given and answers what went wrong,
    // empty when every chooser started in the folder the case expects.
    const auto check = [this](const Case& c, const juce::File& owned) -> std::string
    {
        const auto home = owned.getChildFile("home");
        if (!home.createDirectory().wasOk())
            return "cannot make the home folder " + home.getFullPathName().toStdString();
        // HOME points to this case's home for as long as check runs, so each case has a documents
        // folder of its own to find, or none.
        const vxtest::ScopedEnvironment homeVariable("HOME", home.getFullPathName());
        // Starts from a new bank. Without this the bank opened by an earlier case would still give
        // its folder to a case that expects none.
        dataCenter->initialize();
        juce::String wrong;
        // Runs after the new bank is made, since a case may open a bank and the saved file must
        // last until the choosers run.
        const auto expected = c.prepare(home, wrong);
        // Every chooser is run even after one went wrong, and each adds a line, so one failure
        // text shows all that differ.
        for (const auto& chooser : everyChooser())
            if (const auto start = startOf(chooser); start == juce::File())
                wrong << "\n" << chooser.name << " showed no chooser";
            else if (start != expected)
                wrong << "\n"
                      << chooser.name << " starts in " << start.getFullPathName() << ", not in "
                      << expected.getFullPathName();
        if (controller->isModalDialogShowing())
            wrong << "\na dialog is left showing";
        // A folder stored by a cancelled chooser would also become the start of the choosers after
        // it, so this check tells such a failure from a wrong order of folders.
        for (int kind = 0; kind <= 6; ++kind)
            if (preferences->getFilePathString(kind).isNotEmpty())
                wrong << "\na cancelled chooser stored a folder for kind " << kind;
        // Gives the write permission back, because entries cannot be deleted from an unwritable
        // folder and TearDown removes the whole profile. The result is ignored, as a case may have
        // made neither folder.
        for (const auto& made : {home.getChildFile("Documents"), home.getChildFile("banks")})
            ::chmod(made.getFullPathName().toRawUTF8(), 0755);
        return wrong.toStdString();
    };

    // File modes do not bind root, so as root the two cases marked needsPermissions run under a
    // user number that nobody has; other users run every case in this process.
    const bool root = ::geteuid() == 0;
    const auto ids = vxtest::unusedIds(1);
    if (root)
    {
        ASSERT_FALSE(ids.empty()) << "no unused user number to run the cases about unwritable folders";
        // An empty answer means that the way is open. Otherwise the other user could not even
        // reach its case folder, and the failure would look like a wrong start folder.
        ASSERT_EQ(vxtest::letOthersPassTo(profile.getChildFile("case")), "")
            << "another user cannot enter the profile folder";
    }
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, case0, case1 and so on, so that nothing made by one
        // is found by another.
        const auto owned = profile.getChildFile("case" + juce::String(index++));
        ASSERT_TRUE(owned.createDirectory().wasOk());
        if (c.needsPermissions && root)
        {
            // The other user must own this folder, because check makes the home folder inside it.
            // The one number serves as user and as group.
            ASSERT_EQ(::chown(owned.getFullPathName().toRawUTF8(), ids[0], ids[0]), 0);
            // The text that check returns comes back as the result of runAs, and an empty one
            // means that the case passed.
            EXPECT_EQ(vxtest::runAs(ids[0], [&] { return check(c, owned); }), "");
        }
        else
        {
            EXPECT_EQ(check(c, owned), "");
        }
    }
}

// Sets up both places that would serve when nothing is stored, the opened bank's folder and
// Documents, and then shows that stored folders go before them.
TEST_F(FreshProfileChoosers, AStoredFolderWinsOverTheBanksFolderAndTheDocumentsFolder)
{
    const auto home = makeHome("home");
    const vxtest::ScopedEnvironment homeVariable("HOME", home.getFullPathName());
    ASSERT_TRUE(home.getChildFile("Documents").createDirectory().wasOk());
    const auto banks = home.getChildFile("banks");
    ASSERT_TRUE(banks.createDirectory().wasOk());
    const auto bankFile = banks.getChildFile("kit.vxgbx_bank");
    ASSERT_TRUE(
        SafeFileWriter::write(bankFile, [](juce::OutputStream& s) { return BankData().saveToStream(&s); }));
    // The bank now has a saved file in "banks". Without a stored folder every chooser below would
    // start there.
    ASSERT_TRUE(files->executeLoadBankData(bankFile, false));

    // One folder stored, of the samples: every kind starts there, since a
    // kind without a folder takes the first one stored.
    const auto samples = home.getChildFile("samples");
    ASSERT_TRUE(samples.createDirectory().wasOk());
    files->setInitialFolder(FileManager::sampleFile, samples);
    for (const auto& chooser : everyChooser())
        EXPECT_EQ(startOf(chooser).getFullPathName(), samples.getFullPathName()) << chooser.name;

    // A bank folder stored as well: the bank kinds start there, and so do the
    // kinds without a folder (the bank folder comes first); the samples keep theirs.
    const auto stored = home.getChildFile("stored banks");
    ASSERT_TRUE(stored.createDirectory().wasOk());
    files->setInitialFolder(FileManager::bankFile, stored);
    // Of the 17 choosers only the two of the sample kind keep "samples". The audio exports belong
    // to another kind, which has no folder stored, so they move to the bank folder with the rest.
    for (const auto& chooser : everyChooser())
        EXPECT_EQ(startOf(chooser).getFullPathName(),
                  (chooser.kind == FileManager::sampleFile ? samples : stored).getFullPathName())
            << chooser.name;
}

TEST_F(FileManagerChoosers, MultipleReceiveSelectorStoresFolderAndPrefixOnOk)
{
    auto* state = host->getReceiveBankSelectionState();
    // Indices count from 0 and file names from 1: the first bank selected has index 2, so the
    // sample name shown in the dialog ends in _3.
    state->setSelected(2, true);
    state->setSelected(4, true);
    // Not made on purpose: pressing OK has to ask whether to create it, and the answer to that box
    // is queued before the selector is shown.
    const auto target = folder.getChildFile("received banks");
    // The function plays the user while the dialog is up, and what it returns is the dialog's
    // result: 1 for OK and 0 for Cancel. It checks the label on the way, because the dialog is
    // gone when the selector returns.
    runner.answerDialog(
        [&](juce::Component* content)
        {
            auto* selector = dynamic_cast<MultipleFileSelectorComponent*>(content);
            if (selector == nullptr)
                return 0;
            selector->getPrefixEditor().setText("Kit", true);
            // The text editor announces a change with a posted message, so the label is up to date
            // only after the messages have run.
            vxtest::pumpPostedMessages();
            EXPECT_EQ(selector->getFileNameLabel().getText(), "Kit_3.vxgbx_bank");
            // With an empty prefix the name falls back to the default one, "Bank", and the preview
            // shows it at once.
            selector->getPrefixEditor().setText("", true);
            vxtest::pumpPostedMessages();
            EXPECT_EQ(selector->getFileNameLabel().getText(), "Bank_3.vxgbx_bank");
            selector->getFolderEditor().setText(target.getFullPathName(), false);
            // triggerClick posts the click and does not carry it out. Without the pump that
            // follows, the function would return before OK had done its work.
            selector->getOkButton().triggerClick();
            vxtest::pumpPostedMessages();
            return 1;
        });
    runner.answerBox(1); // create the folder
    EXPECT_TRUE(files->showMultipleReceiveBankSelector());
    EXPECT_TRUE(target.isDirectory());
    EXPECT_EQ(state->getTargetFolder(), target);
    // The prefix was left empty, so the default is what is stored, not "Kit" from the first try.
    EXPECT_EQ(state->getFileNamePrefix(), getLocalizedString("MultipleFileSelector_DefaultPrefix"));
    EXPECT_EQ(preferences->m_lastBankReceiveTargetFolder, target.getFullPathName());
    ASSERT_EQ(runner.calls()[0].kind, Kind::dialog);
    EXPECT_EQ(runner.calls()[0].title, getLocalizedString("Command_Name_BankMemoryReceiveBank"));

    // Cancel is reported as false, which tells the caller not to start receiving.
    runner.answerDialog([](juce::Component*) { return 0; });
    EXPECT_FALSE(files->showMultipleReceiveBankSelector());
}

class FileManagerLoading : public FileManagerFixture
{
};

TEST_F(FileManagerLoading, ABankFileOfAnotherKindLeavesTheBankAndTheHistory)
{
    bank().setBankName("KEEP");
    dataCenter->setModified(true);
    // Renaming and then clearing pattern 3 leaves a step in the undo history. The test needs one,
    // to see it survive the refused file and go with the accepted one.
    files->getSequenceData(3)->setName("CHANGED");
    dataCenter->clearSequence(3);
    ASSERT_TRUE(host->getUndoManager()->canUndo());
    // The name promises a bank but the content is a pattern, so the refusal has to come from
    // reading the content.
    const auto wrong = folder.getChildFile("not a bank.vxgbx_bank");
    SequenceData pattern;
    ASSERT_TRUE(
        SafeFileWriter::write(wrong, [&](juce::OutputStream& s) { return pattern.saveToStream(&s); }));

    runner.answerBox(1);
    EXPECT_FALSE(files->executeLoadBankData(wrong, false));
    EXPECT_EQ(runner.boxes().back().key, "Error_FileUnsupportedChunk");
    // Bank, history and modified state are all as before: the refused file was found out before
    // anything was replaced.
    EXPECT_EQ(bank().getBankName(), "KEEP");
    EXPECT_TRUE(host->getUndoManager()->canUndo());
    EXPECT_TRUE(dataCenter->isModified());

    // The counterpart, which shows what a successful load does change: it sets the saved file,
    // ends the modified state and empties the undo history, whose steps belong to the bank that is
    // gone.
    const auto good = writeBankFile("good.vxgbx_bank", "GOOD");
    EXPECT_TRUE(files->executeLoadBankData(good, false));
    EXPECT_EQ(bank().getBankName(), "GOOD");
    EXPECT_EQ(dataCenter->getSavedFile(), good);
    EXPECT_FALSE(dataCenter->isModified());
    EXPECT_FALSE(host->getUndoManager()->canUndo());
    EXPECT_TRUE(contains(takeMessages(), MessageDataChanged));
}

TEST_F(FileManagerLoading, ADamagedAllDataFileLeavesTheBankMemory)
{
    // This is the bank memory, not the current bank; both parts of the test look at slot 0.
    auto* banks = files->getAllData()->getBankSet();
    BankData stored;
    stored.setBankName("SLOT A");
    ASSERT_TRUE(banks->storeBankDataTo(&stored, 0));
    const auto file = folder.getChildFile("all.vxgbx_all");
    ASSERT_TRUE(files->executeSaveAllData(file));

    // The memory is changed after the save, so the name in slot 0 tells where it came from: SLOT A
    // is the file's and OTHER the memory's.
    stored.setBankName("OTHER");
    ASSERT_TRUE(banks->storeBankDataTo(&stored, 0));
    const auto damaged = folder.getChildFile("damaged.vxgbx_all");
    const auto whole = bytesOf(file);
    // Only the last 100 bytes are missing, so the beginning reads well. A loader that stored the
    // banks as it read them would have replaced slot 0 before it met the damage.
    damaged.replaceWithData(whole.getData(), whole.getSize() - 100);
    runner.answerBox(1);
    EXPECT_FALSE(files->executeLoadAllData(damaged, false));
    EXPECT_EQ(runner.boxes().size(), 1u);
    BankData check;
    ASSERT_TRUE(banks->loadBankDataFrom(&check, 0));
    EXPECT_EQ(check.getBankName(), "OTHER") << "the stored banks stay as they were";

    // The same file uncut is accepted, so the refusal came from the missing bytes.
    EXPECT_TRUE(files->executeLoadAllData(file, false));
    ASSERT_TRUE(banks->loadBankDataFrom(&check, 0));
    EXPECT_EQ(check.getBankName(), "SLOT A");
}

// Saves one file of each kind, cuts it at several lengths and loads each piece. A piece may be
// accepted or refused, but a refusal must show one box with a known text and leave the target's
// image byte for byte the same.
TEST_F(FileManagerLoading, EveryKindOfFileCutShortLoadsWholeOrIsRefusedWithItsKeyAndChangesNothing)
{
    auto* sample = files->getSampleData(2);
    // The size counts one frame more than the sample has in public, so 3001 makes room for the
    // 3000 frames filled below.
    sample->setSize(2, 3001, 48000.0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
            sample->getWritePointer(ch)[i] = static_cast<float>(i % 50) / 50.0f;
    sample->modified();
    files->getSequenceData(1)->setName("SOURCE");
    // Comparing what an item would write to a file covers its whole saved state, with no need to
    // name its fields.
    const auto imageOf = [](Data* item)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE(item->saveToStream(&out));
        return out.getMemoryBlock();
    };
    // One kind of file: how to write a whole one, how to load one, and the item that the load
    // would replace.
    struct FileKind
    {
        const char* name;
        const char* file;
        std::function<bool(const juce::File&)> save;
        std::function<bool(const juce::File&)> load;
        std::function<Data*()> target; // what a load changes
    };
    // Samples are saved from slot 2 and loaded into slot 5, and MIDI files go from pattern 1 to
    // pattern 7. The target differs from the source there, so a load that changed it would show in
    // the image.
    const FileKind kinds[] = {
        {"bank", "b.vxgbx_bank", [&](const juce::File& f) { return files->executeSaveBankData(f); },
         [&](const juce::File& f) { return files->executeLoadBankData(f, false); },
         [&]() -> Data* { return dataCenter->getCurrentBank(); }},
        {"all data", "d.vxgbx_all", [&](const juce::File& f) { return files->executeSaveAllData(f); },
         [&](const juce::File& f) { return files->executeLoadAllData(f, false); },
         [&]() -> Data* { return files->getAllData(); }},
        {"pattern set", "s.vxgbx_seq", [&](const juce::File& f) { return files->executeSaveSequenceSet(f); },
         [&](const juce::File& f) { return files->executeLoadSequenceSet(f); },
         [&]() -> Data* { return files->getSequenceSet(); }},
        {"global settings", "g.vxgbx_glob",
         [&](const juce::File& f) { return files->executeSaveGlobalData(f); },
         [&](const juce::File& f) { return files->executeLoadGlobalData(f); },
         [&]() -> Data* { return files->getGlobalData(); }},
        {"sample", "a.vxgbx_sample", [&](const juce::File& f) { return files->executeSaveSampleData(2, f); },
         [&](const juce::File& f) { return files->executeLoadMsSample(5, f); },
         [&]() -> Data* { return files->getSampleData(5); }},
        {"standard MIDI file", "p.mid",
         [&](const juce::File& f) { return files->executeExportSequenceToSmf(1, f); },
         [&](const juce::File& f) { return files->executeImportSequenceFromSmf(7, f); },
         [&]() -> Data* { return files->getSequenceData(7); }},
    };
    // Whether a piece is refused is not known in advance, so an answer is queued for each load. A
    // load that succeeds leaves it unused, and this flag then keeps the next round from queuing a
    // second one.
    bool answered = false; // the answer to the next box is given
    for (const auto& kind : kinds)
    {
        const auto whole = folder.getChildFile(kind.file);
        ASSERT_TRUE(kind.save(whole)) << kind.name;
        const auto bytes = bytesOf(whole);
        const auto size = bytes.getSize();
        // The cuts reach from nothing through the first bytes to all but the last byte. In a file
        // of 30 bytes, say, the cut to 40 would be passed over, and those to 0, 1, 7, 16, 15 and
        // 29 would run.
        for (const size_t cut : {size_t{0}, size_t{1}, size_t{7}, size_t{16}, size_t{40}, size / 2, size - 1})
        {
            if (cut >= size)
                continue;
            SCOPED_TRACE(juce::String(kind.name) + " cut to " + juce::String(static_cast<int>(cut)) + " of " +
                         juce::String(static_cast<int>(size)));
            const auto shortFile = folder.getChildFile(juce::String("short ") + kind.file);
            {
                // Not replaceWithData: it deletes the file for no bytes.
                shortFile.deleteFile();
                // The stream lives in a block of its own, so the file is flushed and closed before
                // it is loaded. Opening it creates the file, which is how the cut to 0 gets an
                // empty one.
                juce::FileOutputStream out(shortFile);
                ASSERT_TRUE(out.openedOk());
                ASSERT_TRUE(out.write(bytes.getData(), cut));
            }
            ASSERT_TRUE(shortFile.existsAsFile());
            // Taken anew for each piece, because a shorter piece that was accepted may have
            // changed the target already.
            const auto before = imageOf(kind.target());
            runner.clearCalls();
            if (!answered)
                runner.answerBox(1);
            answered = true;
            if (kind.load(shortFile))
            {
                // An accepted piece ends the round here, with the answer still queued. Only an
                // empty file is required to be refused.
                EXPECT_NE(cut, 0u) << "an empty file loads nothing";
                EXPECT_TRUE(runner.boxes().empty());
                continue;
            }
            // The box of the refusal has used up the answer, so the next round queues a new one.
            answered = false;
            ASSERT_EQ(runner.boxes().size(), 1u);
            EXPECT_TRUE(hasLocalizedString(runner.boxes()[0].key)) << runner.boxes()[0].key;
            EXPECT_EQ(imageOf(kind.target()), before);
        }
    }
    // When the last load succeeded, its answer is still waiting. This box is shown just to use it
    // up, so that the runner ends with nothing left over.
    if (answered)
        showMessageBox("Error_FileFailedToOpen", juce::AlertWindow::WarningIcon, false);
    runner.clearCalls();
}

TEST_F(FileManagerLoading, ANamedPipeOfAnyKindIsRefusedWithoutOpeningIt)
{
    // Opening a pipe that no one writes waits for ever: a load that opened
    // it would never come back.
    struct Loader
    {
        // The extension fits the loader, so the refusal is about the sort of file and not about
        // its name.
        const char* file;
        std::function<bool(const juce::File&)> load;
    };
    const Loader loaders[] = {
        {"pipe.vxgbx_bank", [&](const juce::File& f) { return files->executeLoadBankData(f, false); }},
        {"pipe.vxgbx_all", [&](const juce::File& f) { return files->executeLoadAllData(f, false); }},
        {"pipe.vxgbx_seq", [&](const juce::File& f) { return files->executeLoadSequenceSet(f); }},
        {"pipe.vxgbx_glob", [&](const juce::File& f) { return files->executeLoadGlobalData(f); }},
        {"pipe.vxgbx_sample", [&](const juce::File& f) { return files->executeLoadMsSample(0, f); }},
        {"pipe.wav", [&](const juce::File& f) { return files->executeImportSample(0, f); }},
        {"pipe.mid", [&](const juce::File& f) { return files->executeImportSequenceFromSmf(0, f); }},
    };
    for (const auto& loader : loaders)
    {
        SCOPED_TRACE(loader.file);
        const auto pipe = folder.getChildFile(loader.file);
        ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
        runner.clearCalls();
        runner.answerBox(1);
        EXPECT_FALSE(loader.load(pipe));
        // One plain box is the sign that the load came back by itself; a load stuck in opening the
        // pipe would hang the test here and not fail it.
        ASSERT_EQ(runner.boxes().size(), 1u);
        EXPECT_EQ(runner.boxes()[0].key, "Error_FileFailedToOpen");
        // A drop on the sample page asks first, and takes no pipe either.
        EXPECT_FALSE(FileManager::isLoadableSampleFile(pipe));
    }
    runner.clearCalls();
}

TEST_F(FileManagerLoading, AWaveDroppedOnASampleIsImportedBehindTheProgressDialog)
{
    const auto wave = folder.getChildFile("Snare Hit.wav");
    ASSERT_TRUE(soxSine(wave, 48000, 2, 0.5)) << "sox is needed";
    // The slot gets a name, a tempo, a level and a size of its own, so that the checks can tell
    // what an import replaces from what it leaves.
    auto* slot = files->getSampleData(5);
    slot->setSampleName("OLD FIVE");
    slot->setParameter(SampleData::kOriginalTempo, 1234);
    slot->setParameter(SampleData::kLevel, 77);
    // With one frame beyond the public ones, 1001 gives the 1000 samples that must still be there
    // after the cancelled import.
    slot->setSize(1, 1001, 12000.0);

    // Cancelled: nothing changes.
    EXPECT_FALSE(files->executeLoadSampleData(5, wave));
    // The load answered false because nothing is imported yet: the wave is handed on by a posted
    // message. The progress dialog shows while takeMessages runs the messages, so its answer is
    // scripted between the two calls.
    runner.answerProgress(true);
    takeMessages();
    EXPECT_EQ(runner.calls().back().kind, Kind::progress);
    EXPECT_EQ(runner.calls().back().title, getLocalizedString("Command_Name_Sample_Import"));
    EXPECT_EQ(runner.calls().back().statusAtEnd, getLocalizedString("ThreadRunningSampleImporter_Canceled"));
    EXPECT_EQ(slot->getNumPublicSamples(), 1000);
    EXPECT_EQ(slot->getSampleRate(), 12000.0);
    // A cancelled import must not leave an undo step either, or Undo would do nothing the user
    // could see.
    EXPECT_FALSE(host->getUndoManager()->canUndo());

    EXPECT_FALSE(files->executeLoadSampleData(5, wave));
    runner.answerProgress();
    // The import itself happens in this call, so every check of its result has to stand below it.
    takeMessages();
    EXPECT_EQ(runner.calls().back().statusAtEnd, getLocalizedString("ThreadRunningSampleImporter_Finished"));
    // Half a second at 48000 Hz is 24000 frames, and the end point further down is the index of
    // the last one, 23999.
    EXPECT_EQ(slot->getNumPublicSamples(), 24000);
    EXPECT_EQ(slot->getNumChannels(), 2);
    EXPECT_EQ(slot->getSampleRate(), 48000.0);
    // What belongs to the slot stays as it was: name, tempo and level. What depends on the audio
    // is set anew, such as the start and end points and the name of the original file.
    EXPECT_EQ(slot->getSampleName(), "OLD FIVE");
    EXPECT_EQ(slot->getParameter(SampleData::kOriginalTempo), 1234);
    EXPECT_EQ(slot->getParameter(SampleData::kLevel), 77);
    EXPECT_EQ(slot->getParameter(SampleData::kStartPoint), 0);
    EXPECT_EQ(slot->getParameter(SampleData::kEndPoint), 23999);
    EXPECT_EQ(slot->getOriginalFileName(), "Snare Hit");
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "ImportSample");
}

TEST_F(FileManagerLoading, SampleFilesOfTheWrongKindOrRateAreRefused)
{
    // The extension alone settles it: the refusal comes from the call itself, with a box, and not
    // from a progress dialog later on.
    for (const char* name : {"notes.txt", "song.mp3"})
    {
        const auto other = folder.getChildFile(name);
        other.replaceWithText("not audio");
        runner.answerBox(1);
        EXPECT_FALSE(files->executeLoadSampleData(0, other)) << name;
        EXPECT_EQ(runner.boxes().back().key, "Error_FileUnsupportedFormat") << name;
        EXPECT_TRUE(takeMessages().empty()) << "nothing is posted";
    }

    // One audio file to make with sox and the outcome expected. The encoding has a default, so the
    // rows of 16-bit files leave it out.
    struct Case
    {
        const char* name;
        int rate;
        int channels;
        bool imported;
        const char* status;
        const char* encoding = "-b 16";
    };
    // Accepted are one or two channels in 16-bit or 32-bit float samples. Three channels are
    // refused with a text of their own, and 64-bit floats with the general one.
    const Case cases[] = {
        {"mono24k.wav", 24000, 1, true, "ThreadRunningSampleImporter_Finished"},
        {"stereo12k.aif", 12000, 2, true, "ThreadRunningSampleImporter_Finished"},
        {"float32.wav", 48000, 1, true, "ThreadRunningSampleImporter_Finished", "-b 32 -e floating-point"},
        {"rate32k.wav", 32000, 1, true, "ThreadRunningSampleImporter_Finished"},
        {"three.wav", 48000, 3, false, "Error_FileOver2Channel"},
        {"float64.wav", 48000, 1, false, "ThreadRunningSampleImporter_FailedToImport",
         "-b 64 -e floating-point"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = folder.getChildFile(c.name);
        ASSERT_TRUE(soxSine(file, c.rate, c.channels, 0.1, c.encoding));
        // executeImportSample shows its progress dialog before it returns, unlike the drop of a
        // wave, so the answer has to be queued before the call.
        runner.answerProgress();
        EXPECT_EQ(files->executeImportSample(7, file), c.imported);
        // A failure names the file below its own text.
        EXPECT_EQ(runner.calls().back().statusAtEnd,
                  getLocalizedString(c.status) +
                      (c.imported ? juce::String() : "\n" + file.getFullPathName()));
        if (c.imported)
        {
            // Rates the instrument does not play are relabelled 48000 Hz frame for frame.
            EXPECT_EQ(files->getSampleData(7)->getSampleRate(), c.rate == 32000 ? 48000 : c.rate);
            // All rows import into slot 7 one after another, so each check also shows that nothing
            // of the row before has stayed.
            EXPECT_EQ(files->getSampleData(7)->getNumChannels(), c.channels);
        }
    }

    // A depth the readers cannot decode (20 bits written into a 16-bit file's
    // header) is refused, not imported as silence.
    const auto twenty = folder.getChildFile("twenty.aif");
    // Uses the file that the loop above made with sox, so this part cannot run without that row.
    ASSERT_TRUE(folder.getChildFile("stereo12k.aif").copyFileTo(twenty));
    juce::MemoryBlock aiff;
    ASSERT_TRUE(twenty.loadFileAsData(aiff));
    const auto* begin = static_cast<const char*>(aiff.getData());
    // Looks for the chunk of an AIFF file that holds channels, frames and sample size. If it is
    // missing, search returns the end of the data, and the ASSERT that follows stops the test
    // before a byte is written past it.
    const auto* comm = std::search(begin, begin + aiff.getSize(), "COMM", "COMM" + 4);
    ASSERT_LT(comm + 16, begin + aiff.getSize());
    // After the chunk's name and length, 4 bytes each, come 2 bytes of channels and 4 of frames,
    // so the sample size takes bytes 14 and 15. AIFF stores the high byte first, so byte 15 is the
    // low one.
    aiff[static_cast<size_t>(comm - begin) + 15] = 20; // sampleSize, low byte
    ASSERT_TRUE(twenty.replaceWithData(aiff.getData(), aiff.getSize()));
    runner.answerProgress();
    EXPECT_FALSE(files->executeImportSample(7, twenty));
    EXPECT_EQ(runner.calls().back().statusAtEnd,
              getLocalizedString("ThreadRunningSampleImporter_FailedToImport") + "\n" +
                  twenty.getFullPathName());

    // An extension of neither format ends at once, with a status the user can read.
    const auto odd = folder.getChildFile("sound.snd");
    // The content is a wave that was imported without trouble above; only the name differs, so the
    // refusal is due to the extension.
    ASSERT_TRUE(folder.getChildFile("mono24k.wav").copyFileTo(odd));
    runner.answerProgress();
    EXPECT_FALSE(files->executeImportSample(7, odd));
    EXPECT_EQ(runner.calls().back().statusAtEnd,
              getLocalizedString("ThreadRunningSampleImporter_FailedToImport") + "\n" +
                  odd.getFullPathName());
}

TEST_F(FileManagerLoading, StandardMidiFilesImportIntoAPatternUndoably)
{
    const auto smf = folder.getChildFile("one.mid");
    const unsigned char bytes[] = {'M', 'T', 'h',  'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                   0,   96,  'M',  'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                   60,  100, 0x60, 0x80, 60,  0,   0, 0xFF, 0x2F, 0};
    smf.replaceWithData(bytes, sizeof(bytes));
    EXPECT_TRUE(files->executeImportSequenceFromSmf(2, smf));
    EXPECT_EQ(files->getSequenceData(2)->getSequenceLength(), 1);
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "ImportSmf");

    const auto bad = folder.getChildFile("bad.mid");
    // The text is four characters long and ends well before a MIDI header is complete, so the
    // reader refuses the file for its size.
    bad.replaceWithText("MThd");
    runner.answerBox(1);
    EXPECT_FALSE(files->executeImportSequenceFromSmf(3, bad));
    EXPECT_EQ(runner.boxes().back().key, "SeqImport_Smf_Size");

    // With the pattern memory already over, nothing is read.
    for (int i = 4; i < 11; ++i)
        files->getSequenceData(i)->setDataSize(65535);
    // The seven patterns 4 to 10 now claim 7 x 65535 = 458745 together. The same bad file is used
    // again on purpose: had it been read, the key would be the one about its size, so the other
    // key shows that the memory is checked first.
    runner.answerBox(1);
    EXPECT_FALSE(files->executeImportSequenceFromSmf(3, bad));
    EXPECT_EQ(runner.boxes().back().key, "Error_NoFreeMemoryToLoadPattern");
}

// The file holds all the patterns at once, so the load has to replace every one of them and a
// single Undo has to bring them all back.
TEST_F(FileManagerLoading, APatternSetLoadsAsOneUndoStep)
{
    files->getSequenceData(6)->setName("SIX");
    const auto file = folder.getChildFile("set.vxgbx_seq");
    ASSERT_TRUE(files->executeSaveSequenceSet(file));
    // Both names are changed after the save. Pattern 6 shows that the file's own name returns, and
    // pattern 9 that one left untouched in the file goes back to its initial name.
    files->getSequenceData(6)->setName("CHANGED");
    files->getSequenceData(9)->setName("NINE");
    EXPECT_TRUE(files->executeLoadSequenceSet(file));
    EXPECT_EQ(files->getSequenceData(6)->getName(), "SIX");
    EXPECT_EQ(files->getSequenceData(9)->getName(), "INITPTRN");
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "LoadSequence");
    // One call only: if the load had made a step for each pattern, one of the two checks below
    // would fail.
    host->getUndoManager()->undo();
    EXPECT_EQ(files->getSequenceData(6)->getName(), "CHANGED");
    EXPECT_EQ(files->getSequenceData(9)->getName(), "NINE");
}

class FileManagerSaving : public FileManagerFixture
{
};

TEST_F(FileManagerSaving, TheBankChooserAddsTheExtensionAndAsksBeforeReplacing)
{
    bank().setBankName("FIRST");
    // Chosen without an extension, to show that the saved file is the completed name.
    runner.answerChooser(folder.getChildFile("live"));
    EXPECT_TRUE(files->saveAsBankData());
    const auto file = folder.getChildFile("live.vxgbx_bank");
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(dataCenter->getSavedFile(), file);
    const auto firstBytes = bytesOf(file);

    bank().setBankName("SECOND");
    // The same name again: this time the completed file exists, so the question about replacing it
    // comes after the chooser, and 0 answers it with Cancel.
    runner.answerChooser(folder.getChildFile("live"));
    runner.answerBox(0);
    EXPECT_FALSE(files->saveAsBankData());
    EXPECT_EQ(bytesOf(file), firstBytes) << "Cancel saves nothing";
    EXPECT_EQ(runner.boxes().back().title, getLocalizedString("ConfirmOverwrite_Title"));

    // The saved file is written again without a chooser, with messages 1 and 8.
    takeMessages();
    // The flag is set by hand so that the check below can see the save clear it.
    dataCenter->setModified(true);
    // Goes to the file that the first save left as the saved one. No chooser answer is queued,
    // since none may open.
    EXPECT_TRUE(files->saveBankData());
    EXPECT_NE(bytesOf(file), firstBytes);
    EXPECT_FALSE(dataCenter->isModified());
    // Taken once and kept, because both messages are looked for in the same batch.
    const auto ids = takeMessages();
    EXPECT_TRUE(contains(ids, MessageDataChanged) && contains(ids, MessageFileSaved));
}

TEST_F(FileManagerSaving, AFolderInTheTargetsPlaceIsReported)
{
    const auto target = folder.getChildFile("taken.vxgbx_bank");
    target.createDirectory();
    runner.answerBox(1);
    EXPECT_FALSE(files->executeSaveBankData(target));
    EXPECT_EQ(runner.boxes().back().key, "Error_FileFailedToOpenToSave");
    // The folder must still stand: a save that cleared the way for its own file would have removed
    // what the user keeps there.
    EXPECT_TRUE(target.isDirectory());
}

TEST_F(FileManagerSaving, AReadOnlyFileInTheTargetsPlaceIsReported)
{
    if (geteuid() == 0)
    {
        GTEST_SKIP() << "running as root: file permissions stop nothing, the read-only case is skipped";
    }
    const auto readOnly = folder.getChildFile("locked.vxgbx_bank");
    readOnly.replaceWithText("old");
    // The folder around it stays writable, and there a rename could replace even a read-only file.
    // The refusal therefore has to come from the file's own mode, and not from the rename failing.
    readOnly.setReadOnly(true);
    runner.answerBox(1);
    EXPECT_FALSE(files->executeSaveBankData(readOnly));
    EXPECT_EQ(runner.boxes().back().key, "Error_FileFailedToOpenToSave");
    EXPECT_EQ(readOnly.loadFileAsString(), "old");
}

// Writes a sample in both formats and lets another program read the headers, so a mistake shared
// by the editor's own writer and reader cannot hide.
TEST_F(FileManagerSaving, SampleExportsAreReadBackBySox)
{
    auto* sample = files->getSampleData(0);
    sample->setSize(2, 20001, 24000.0);
    // A rising ramp that repeats every 100 frames: frame 0 gives -1.0, frame 50 gives 0.0 and
    // frame 99 gives 0.98, so no value leaves the range from -1 to 1.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 20000; ++i)
            sample->getWritePointer(ch)[i] = static_cast<float>(i % 100) / 50.0f - 1.0f;
    sample->modified();
    struct Case
    {
        const char* file;
        bool wave;
    };
    for (const auto& c : {Case{"out.wav", true}, Case{"out.aif", false}})
    {
        SCOPED_TRACE(c.file);
        const auto file = folder.getChildFile(c.file);
        EXPECT_TRUE(c.wave ? files->executeExportSampleAsWave(0, file)
                           : files->executeExportSampleAsAiff(0, file));
        const auto path = file.getFullPathName();
        // The option picks one field of the header: -b bits, -r rate, -c channels and -s frames.
        // If sox is missing, the answer is empty and the checks fail.
        EXPECT_EQ(vxtest::runTool({"sox", "--i", "-b", path}), "16");
        EXPECT_EQ(vxtest::runTool({"sox", "--i", "-r", path}), "24000");
        EXPECT_EQ(vxtest::runTool({"sox", "--i", "-c", path}), "2");
        EXPECT_EQ(vxtest::runTool({"sox", "--i", "-s", path}), "20000");
        EXPECT_TRUE(contains(takeMessages(), MessageFileSaved));
    }
}

// Breaks each of three saves at three places and checks that the user loses nothing: the old file,
// the modified state and the saved file all stay, and no temporary file is left behind.
TEST_F(FileManagerSaving, InjectedWriteFailuresLeaveTheOldFile)
{
    struct Target
    {
        const char* name;
        const char* file;
        std::function<bool(const juce::File&)> save;
    };
    const Target targets[] = {
        {"bank save", "bank.vxgbx_bank", [&](const juce::File& f) { return files->executeSaveBankData(f); }},
        {"pattern-set save", "set.vxgbx_seq",
         [&](const juce::File& f) { return files->executeSaveSequenceSet(f); }},
        {"SMF export", "pattern.mid",
         [&](const juce::File& f) { return files->executeExportSequenceToSmf(0, f); }},
    };
    struct Fault
    {
        const char* name;
        SafeFileWriter::InjectedFaults faults;
    };
    // The first member is the number of bytes after which the stream fails, with -1 for no such
    // failure; the second makes the rename fail. The three faults stand for a write that fails at
    // the start, in the middle and at the very end.
    const Fault faults[] = {{"stream fails at once", {0, false}},
                            {"stream fails after 20 bytes", {20, false}},
                            {"rename fails", {-1, true}}};
    for (const auto& target : targets)
        for (const auto& fault : faults)
        {
            SCOPED_TRACE(juce::String(target.name) + ", " + fault.name);
            const auto file = folder.getChildFile(target.file);
            file.replaceWithText("the old content");
            // The file is never made, since only its path matters: a save that failed must not
            // become the bank's saved file.
            const auto savedBefore = folder.getChildFile("saved before.vxgbx_bank");
            dataCenter->setSavedFile(savedBefore);
            dataCenter->setModified(true);
            takeMessages();
            runner.clearCalls();

            SafeFileWriter::setInjectedFaults(fault.faults);
            runner.answerBox(1);
            EXPECT_FALSE(target.save(file));
            // The faults are shared by the whole process, so they are taken back at once; the next
            // round has files of its own to write.
            SafeFileWriter::setInjectedFaults({});

            EXPECT_EQ(file.loadFileAsString(), "the old content");
            EXPECT_EQ(temporaryFilesLeft(), 0);
            ASSERT_EQ(runner.boxes().size(), 1u);
            EXPECT_TRUE(runner.boxes()[0].key.isNotEmpty());
            EXPECT_EQ(runner.boxes()[0].icon, juce::AlertWindow::WarningIcon);
            // The MIDI export reports every one of the three faults with its own key. For the
            // others the key is fixed only when the rename fails; when the stream fails, any key
            // will do as long as there is one.
            if (juce::String(target.name) == "SMF export")
            {
                EXPECT_EQ(runner.boxes()[0].key, "SeqExport_FailedToWriteFile");
            }
            else if (fault.faults.failRename)
            {
                EXPECT_EQ(runner.boxes()[0].key, "Error_FileFailedToOpenToSave");
            }
            EXPECT_FALSE(contains(takeMessages(), MessageFileSaved));
            // A failed save must leave the bank marked as modified, or the editor would later drop
            // the changes without asking.
            EXPECT_TRUE(dataCenter->isModified());
            EXPECT_EQ(dataCenter->getSavedFile(), savedBefore);
        }
}

TEST_F(FileManagerSaving, ALongerRecordingIsExportedAfterTheNotice)
{
    auto* pattern = files->getSequenceData(4);
    // The image is changed directly, since the recorded length comes from recording and the test
    // records nothing.
    auto* image = static_cast<unsigned char*>(pattern->getData());
    image[11] = 8; // recorded 8 measures, specified 4
    const auto file = folder.getChildFile("eight.mid");
    // The box is a notice and not a refusal: after it is answered, the export goes on and returns
    // true.
    runner.answerBox(1);
    EXPECT_TRUE(files->executeExportSequenceToSmf(4, file));
    EXPECT_EQ(runner.boxes().back().key, "SeqExport_NoticeRecordedLength");
    const auto bytes = bytesOf(file);
    ASSERT_GE(bytes.getSize(), 5u);
    // The last five bytes are the two of the time before the end of the track and the three of the
    // end event itself. MIDI stores times in groups of 7 bits: 3072 is 24 x 128 + 0, so the first
    // byte is 24 with the top bit set, 0x98, and the second is 0.
    const auto* end = static_cast<const unsigned char*>(bytes.getData()) + bytes.getSize() - 5;
    EXPECT_EQ(end[0], 0x98); // 8 x 384 = 3072 = 0x98 0x00
    EXPECT_EQ(end[1], 0x00);
}

// Meets two real failures of the disk, where the test above injects them: a file that may not grow
// and a folder that is gone. Either must end in one box with a known text.
TEST_F(FileManagerSaving, AFullFileSystemOrAVanishedFolderIsReportedAndLeavesNoTrace)
{
    auto* sample = files->getSampleData(0);
    sample->setSize(1, 20001, 48000.0);
    sample->modified();
    struct Saver
    {
        const char* name;
        const char* file;
        std::function<bool(const juce::File&)> save;
    };
    const Saver savers[] = {
        {"bank save", "bank.vxgbx_bank", [&](const juce::File& f) { return files->executeSaveBankData(f); }},
        {"all-data save", "all.vxgbx_all", [&](const juce::File& f) { return files->executeSaveAllData(f); }},
        {"pattern-set save", "set.vxgbx_seq",
         [&](const juce::File& f) { return files->executeSaveSequenceSet(f); }},
        {"wave export", "sample.wav",
         [&](const juce::File& f) { return files->executeExportSampleAsWave(0, f); }},
        {"AIFF export", "sample.aif",
         [&](const juce::File& f) { return files->executeExportSampleAsAiff(0, f); }},
        {"SMF export", "pattern.mid",
         [&](const juce::File& f) { return files->executeExportSequenceToSmf(0, f); }},
    };
    for (const auto& saver : savers)
    {
        SCOPED_TRACE(saver.name);
        // The file system fills up after a few bytes: the process may write
        // no file beyond them.
        const auto file = folder.getChildFile(saver.file);
        // Written before the limit is set, so that there is an old file to lose.
        ASSERT_TRUE(file.replaceWithText("old"));
        runner.clearCalls();
        runner.answerBox(1);
        // Starts as true, so that only the save itself can turn it into the false that is
        // expected.
        bool saved = true;
        {
            // The inner block holds the save and little else, because the limit applies to every
            // file that the process writes. No file the savers make fits into 16 bytes.
            const vxtest::ScopedFileSizeLimit limit(16);
            ASSERT_TRUE(limit.isLimited());
            saved = saver.save(file);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(file.loadFileAsString(), "old");
        EXPECT_EQ(temporaryFilesLeft(), 0);
        ASSERT_EQ(runner.boxes().size(), 1u);
        EXPECT_TRUE(hasLocalizedString(runner.boxes()[0].key)) << runner.boxes()[0].key;
        EXPECT_EQ(runner.boxes()[0].icon, juce::AlertWindow::WarningIcon);

        // The folder chosen was removed before the save.
        const auto gone = folder.getChildFile("gone");
        ASSERT_TRUE(gone.createDirectory());
        ASSERT_TRUE(gone.deleteRecursively());
        runner.clearCalls();
        runner.answerBox(1);
        EXPECT_FALSE(saver.save(gone.getChildFile(saver.file)));
        // A save must not make the folder again, or the user's file would land in a place that was
        // removed on purpose.
        EXPECT_FALSE(gone.exists());
        ASSERT_EQ(runner.boxes().size(), 1u);
        EXPECT_TRUE(hasLocalizedString(runner.boxes()[0].key)) << runner.boxes()[0].key;
    }
    runner.clearCalls();
}

namespace
{
// With followLinks false the link itself is described, which is the only way to see that it is
// one. On failure the mode is 0, so neither a test for a link nor a comparison of modes can pass
// by chance.
struct stat statOf(const juce::File& file, bool followLinks)
{
    struct stat info
    {
    };
    const auto path = file.getFullPathName().toRawUTF8();
    if ((followLinks ? ::stat(path, &info) : ::lstat(path, &info)) != 0)
        info.st_mode = 0;
    return info;
}

/** Makes a file read-only for this user: by its mode, or, for root (whom
    modes stop not), by the immutable attribute. An empty text when that
    worked, else why not. */
juce::String makeReadOnly(const juce::File& file)
{
    if (::chmod(file.getFullPathName().toRawUTF8(), 0444) != 0)
        return "chmod failed";
    // For an ordinary user the mode is enough; the attribute is for root, whom a mode does not
    // stop, and setting it needs root's rights.
    if (geteuid() != 0)
        return {};
    juce::String output;
    // Two outcomes are told apart for the message: the tool could not be run at all, or it ran and
    // the file system would not take the attribute. In both the mode is already 0444, so the
    // caller must call makeWritable even after a failure.
    const int status = vxtest::StartedProcess::run({"chattr", "+i", file.getFullPathName()}, 60000, &output);
    if (status == vxtest::StartedProcess::kNotEnded)
        return "chattr is not installed";
    if (status != 0)
        return "the file system takes no immutable attribute (" + output.trim() + ")";
    return {};
}

// Undoes makeReadOnly. The attribute has to go first, because even root cannot change the mode of
// an immutable file.
void makeWritable(const juce::File& file)
{
    if (geteuid() == 0)
        vxtest::runTool({"chattr", "-i", file.getFullPathName()});
    ::chmod(file.getFullPathName().toRawUTF8(), 0644);
}
} // namespace

// Takes seven writers through the same three situations: a link in the target's place, a file with
// a narrow mode and a read-only file. Each starts from the same old text, so any writing shows as
// a change of content.
TEST_F(FileManagerSaving, EveryWriterWritesThroughLinksKeepsModesAndRefusesReadOnlyFiles)
{
    // These items are for the writers that take their data directly and do not go through the file
    // manager.
    FileBasedStoredBankData slot;
    ASSERT_TRUE(slot.isReady());
    GlobalData global;
    BankData bank;
    bank.setBankName("WRITTEN");
    files->getSampleData(0)->setSize(1, 101, 24000.0);
    struct Writer
    {
        const char* name;
        juce::File target; // the file the writer writes
        const char* key;   // the warning of a refused save; null: the writer reports nothing
        std::function<bool()> save;
    };
    // The MIDI export has its own key for a target it cannot open. The last three writers return
    // false without a box, so their key is null.
    const Writer writers[] = {
        {"bank save", folder.getChildFile("bank.vxgbx_bank"), "Error_FileFailedToOpenToSave",
         [&] { return files->executeSaveBankData(folder.getChildFile("bank.vxgbx_bank")); }},
        {"pattern-set save", folder.getChildFile("set.vxgbx_seq"), "Error_FileFailedToOpenToSave",
         [&] { return files->executeSaveSequenceSet(folder.getChildFile("set.vxgbx_seq")); }},
        {"wave export", folder.getChildFile("sample.wav"), "Error_FileFailedToOpenToSave",
         [&] { return files->executeExportSampleAsWave(0, folder.getChildFile("sample.wav")); }},
        {"SMF export", folder.getChildFile("pattern.mid"), "SeqExport_FailedToOpenFile",
         [&] { return files->executeExportSequenceToSmf(0, folder.getChildFile("pattern.mid")); }},
        {"preferences", PreferencesData::getPreferencesFile(), nullptr, [&] { return preferences->write(); }},
        {"stored global settings", folder.getChildFile("global.vxgbx_glob"), nullptr,
         [&]
         { return StoredGlobalSettings::saveGlobalData(global, folder.getChildFile("global.vxgbx_glob")); }},
        {"temporary bank file", slot.getTemporaryFile(), nullptr, [&] { return slot.storeBankData(&bank); }},
    };
    const juce::String old = "the old content";
    for (const auto& w : writers)
    {
        SCOPED_TRACE(w.name);
        // getFullPathName returns a reference to the text inside the file object, so the pointer
        // stays valid for as long as the table does.
        const auto path = w.target.getFullPathName().toRawUTF8();

        // A symbolic link is written through and stays a link.
        const auto real = folder.getChildFile(juce::String("linked ") + w.name);
        ASSERT_TRUE(real.replaceWithText(old));
        // Clears the name first, because symlink does not replace a file that is already there.
        w.target.deleteFile();
        ASSERT_EQ(::symlink(real.getFullPathName().toRawUTF8(), path), 0);
        EXPECT_TRUE(w.save());
        // A writer that renamed its temporary file onto the link's own name would leave a plain
        // file here and the old text in the real one.
        EXPECT_TRUE(S_ISLNK(statOf(w.target, false).st_mode));
        EXPECT_EQ(w.target.getLinkedTarget(), real);
        EXPECT_NE(real.loadFileAsString(), old);
        // Removes the link and not the file behind it, so that the next step gets a plain file
        // under this name.
        w.target.deleteFile();

        // A 0600 file stays 0600.
        ASSERT_TRUE(w.target.replaceWithText(old));
        ASSERT_EQ(::chmod(path, 0600), 0);
        EXPECT_TRUE(w.save());
        EXPECT_NE(w.target.loadFileAsString(), old);
        // The mask keeps the permission bits and drops the type of the file. A new file put in the
        // old one's place would get its mode from the umask, so the writer has to carry the old
        // mode over.
        EXPECT_EQ(statOf(w.target, true).st_mode & 07777, 0600u);

        // A read-only file is refused and left byte-identical.
        ASSERT_TRUE(w.target.replaceWithText(old));
        // Says so and goes on with the next writer, since the two steps before have already
        // counted. GTEST_SKIP would end the test for all the writers that are left.
        if (const auto why = makeReadOnly(w.target); why.isNotEmpty())
        {
            std::printf("read-only case skipped for %s: %s\n", w.name, why.toRawUTF8());
            makeWritable(w.target);
            continue;
        }
        runner.clearCalls();
        // An answer is queued only for a writer that will show a box; for the silent ones it would
        // be left over.
        if (w.key != nullptr)
            runner.answerBox(1);
        EXPECT_FALSE(w.save());
        // Comes before the checks, because an ASSERT that fails returns from the test, and
        // TearDown could not delete a file that is still immutable.
        makeWritable(w.target);
        EXPECT_EQ(w.target.loadFileAsString(), old);
        if (w.key != nullptr)
        {
            ASSERT_FALSE(runner.boxes().empty());
            EXPECT_EQ(runner.boxes().back().key, w.key);
        }
        EXPECT_EQ(temporaryFilesLeft(), 0);
    }
    runner.clearCalls();
}

// A link that another user planted in a folder that others may change could
// lead the user's save to a file of that user's choosing; the save is refused
// and its box says why. The same save through the user's own link is written.
TEST_F(FileManagerSaving, ASaveRefusedForAnotherUsersLinkSaysWhyAndWritesNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to save as one user through another user's link";
    // One number is the user who saves and the other the owner of the planted link. Root makes the
    // links, since it alone can give them to either.
    const auto ids = vxtest::unusedIds(2);
    if (ids.size() < 2)
        GTEST_SKIP() << "no two unused user numbers";
    const uid_t user = ids[0];
    const uid_t other = ids[1];
    const auto shared = folder.getChildFile("shared"); // root's, sticky, all may write
    const auto home = folder.getChildFile("home");     // the user's alone
    if (const auto stop = vxtest::letOthersPassTo(shared); stop.isNotEmpty())
        GTEST_SKIP() << "other users cannot enter " << stop;
    // The mode is set by chmod after the folder is made, because the umask would take bits off a
    // mode given at creation, 01777 among them.
    const auto makeFolder = [](const juce::File& made, uid_t owner, mode_t mode)
    {
        const auto path = made.getFullPathName().toRawUTF8();
        return made.createDirectory().wasOk() && ::chown(path, owner, owner) == 0 && ::chmod(path, mode) == 0;
    };
    // Lets the user pass through the test's folder to the two below it, while only root may change
    // what is in it.
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_TRUE(makeFolder(shared, 0, 01777));
    ASSERT_TRUE(makeFolder(home, user, 0700));
    files->getSampleData(0)->setSize(1, 101, 24000.0);

    const struct
    {
        const char* name;
        const char* file;
        std::function<bool(const juce::File&)> save;
    } saves[] = {
        {"bank save", "saved.vxgbx_bank", [&](const juce::File& f) { return files->executeSaveBankData(f); }},
        {"pattern-set save", "saved.vxgbx_seq",
         [&](const juce::File& f) { return files->executeSaveSequenceSet(f); }},
        {"wave export", "saved.wav",
         [&](const juce::File& f) { return files->executeExportSampleAsWave(0, f); }},
        {"SMF export", "saved.mid",
         [&](const juce::File& f) { return files->executeExportSequenceToSmf(0, f); }},
    };
    // The link is the file's own name, or a folder on the way to it.
    const struct
    {
        const char* name;
        bool folderOnTheWay;
    } links[] = {{"the file's own name", false}, {"a folder on the way", true}};
    // The two owners differ in nothing else, so the owner of the link alone decides between a
    // refusal and a save.
    const struct
    {
        const char* name;
        uid_t owner;
        bool refused;
    } owners[] = {{"the other user's link", other, true}, {"the user's own link", user, false}};

    // Four saves, two places for the link and two owners make 16 rounds, each of which sets up its
    // files and removes them again.
    for (const auto& s : saves)
        for (const auto& l : links)
            for (const auto& o : owners)
            {
                SCOPED_TRACE(juce::String(s.name) + " through " + o.name + " as " + l.name);
                const auto destination = home.getChildFile(s.file);
                const auto link = shared.getChildFile(l.folderOnTheWay ? "way" : s.file);
                // The path the user names. For the bank save it is shared/saved.vxgbx_bank, a link
                // to the file in home, or shared/way/saved.vxgbx_bank, where "way" is a link to
                // home. Both end at the same destination.
                const auto saved = l.folderOnTheWay ? link.getChildFile(s.file) : link;
                ASSERT_TRUE(destination.replaceWithText("old"));
                // Root has written the file, so it is handed to the user; otherwise its owner
                // could stop the save that must succeed.
                ASSERT_EQ(::chown(destination.getFullPathName().toRawUTF8(), user, user), 0);
                link.deleteFile();
                const auto linkPath = link.getFullPathName().toRawUTF8();
                ASSERT_EQ(::symlink((l.folderOnTheWay ? home : destination).getFullPathName().toRawUTF8(),
                                    linkPath),
                          0);
                // lchown changes the owner of the link itself. chown would follow the link and
                // give the user's own file or home folder away.
                ASSERT_EQ(::lchown(linkPath, o.owner, o.owner), 0);

                // The user saves; the child answers what the save came to and
                // every box it showed.
                const auto answer = vxtest::runAs(
                    user,
                    [&]
                    {
                        runner.clearCalls();
                        // For the box of a refused save. The save through the user's own link
                        // shows none, so there the answer stays unused.
                        runner.answerBox(1);
                        // All that matters is put into the text, as checks made under the other
                        // user would not count in this process.
                        juce::String shown = s.save(saved) ? "saved" : "not saved";
                        for (const auto& box : runner.boxes())
                            shown << "\n" << box.key << "\n" << box.message << "\n" << box.detail1;
                        return shown.toStdString();
                    });
                // Built in the order in which the child writes it: the result, the key, the
                // message and the detail. The path at the end is the one the user chose, not the
                // place the link leads to.
                const juce::String refusal = "not saved\nError_FileSaveRefusedForLink\n" +
                                             getLocalizedString("Error_FileSaveRefusedForLink") + "\n" +
                                             getLocalizedString("Error_FileSaveRefusedForLink_Detail1") +
                                             "\n" + saved.getFullPathName();
                EXPECT_EQ(juce::String(answer), o.refused ? refusal : juce::String("saved"));
                // Both sides are true or false together: the old text must remain exactly when the
                // save was refused.
                EXPECT_EQ(destination.loadFileAsString() == "old", o.refused)
                    << "a refused save writes nothing, the other one writes the file";
                EXPECT_TRUE(link.isSymbolicLink());
                // A temporary file could lie beside the destination or beside the link, so both
                // folders are searched for hidden files.
                EXPECT_EQ(home.getNumberOfChildFiles(juce::File::findFiles, ".*"), 0) << "no sibling is left";
                EXPECT_EQ(shared.getNumberOfChildFiles(juce::File::findFiles, ".*"), 0)
                    << "no sibling is left";
                // The next round needs the same names with another owner or another place for the
                // link.
                link.deleteFile();
                destination.deleteFile();
            }
    // What the box says, beyond the key.
    EXPECT_TRUE(getLocalizedString("Error_FileSaveRefusedForLink").contains("link of another user"));
    // The comparison above takes its text from the same table as the box and would pass with any
    // wording, so a few words of it are checked here.
    EXPECT_TRUE(getLocalizedString("Error_FileSaveRefusedForLink").contains("others may change"));
    EXPECT_TRUE(getLocalizedString("Error_FileSaveRefusedForLink_Detail1").contains("nothing was written"));
}

// Fails twelve operations in different ways and checks how each box is put together: the text of
// its key unchanged as the message, and the full path of the file as the last line of the detail.
TEST_F(FileManagerLoading, EveryBoxAboutAFileNamesItBelowItsOwnText)
{
    // The folder "gone" is not made, so the path fails for a load as a missing file and for a save
    // as a missing folder.
    const auto missing = [&](const char* name) { return folder.getChildFile("gone").getChildFile(name); };
    // Makes a file that exists and has the right extension but holds plain text, so that the
    // reader has to open it and reject what it finds.
    const auto foreign = [&](const char* name)
    {
        const auto file = folder.getChildFile(name);
        EXPECT_TRUE(file.replaceWithText("plain words, not the editor's data\n"));
        return file;
    };
    const auto bankHoldingAPattern = folder.getChildFile("a pattern.vxgbx_bank");
    SequenceData pattern;
    ASSERT_TRUE(SafeFileWriter::write(bankHoldingAPattern,
                                      [&](juce::OutputStream& s) { return pattern.saveToStream(&s); }));
    // A folder with the name of a MIDI file, to stand in the way of an export.
    const auto aFolder = folder.getChildFile("a folder.mid");
    ASSERT_TRUE(aFolder.createDirectory());

    struct Case
    {
        const char* what;
        juce::File file;
        std::function<bool(const juce::File&)> operation;
        const char* key; ///< null: whichever key the reader gives
    };
    // Where the key is null, the choice of text is left to the reader of that format; the box must
    // still have a known key and name the file.
    const Case cases[] = {
        {"missing bank", missing("a.vxgbx_bank"),
         [&](const juce::File& f) { return files->executeLoadBankData(f, false); },
         "Error_FileTargetFileNotExist"},
        {"missing backup", missing("a.vxgbx_all"),
         [&](const juce::File& f) { return files->executeLoadAllData(f, false); },
         "Error_FileTargetFileNotExist"},
        {"missing sample", missing("a.wav"),
         [&](const juce::File& f) { return files->executeImportSample(0, f); },
         "Error_FileTargetFileNotExist"},
        {"bank file holding a pattern", bankHoldingAPattern,
         [&](const juce::File& f) { return files->executeLoadBankData(f, false); },
         "Error_FileUnsupportedChunk"},
        {"foreign patterns file", foreign("words.vxgbx_seq"),
         [&](const juce::File& f) { return files->executeLoadSequenceSet(f); }, nullptr},
        {"foreign global file", foreign("words.vxgbx_glob"),
         [&](const juce::File& f) { return files->executeLoadGlobalData(f); }, nullptr},
        {"foreign sample file", foreign("words.vxgbx_sample"),
         [&](const juce::File& f) { return files->executeLoadMsSample(0, f); }, nullptr},
        {"text dropped as a sample", foreign("words.txt"),
         [&](const juce::File& f) { return files->executeLoadSampleData(0, f); },
         "Error_FileUnsupportedFormat"},
        {"text as a MIDI file", foreign("words.mid"),
         [&](const juce::File& f) { return files->executeImportSequenceFromSmf(0, f); }, nullptr},
        {"bank saved into a missing folder", missing("a.vxgbx_bank"),
         [&](const juce::File& f) { return files->executeSaveBankData(f); }, "Error_FileFailedToOpenToSave"},
        {"sample exported into a missing folder", missing("a.wav"),
         [&](const juce::File& f) { return files->executeExportSampleAsWave(0, f); },
         "Error_FileFailedToOpenToSave"},
        {"pattern exported over a folder", aFolder,
         [&](const juce::File& f) { return files->executeExportSequenceToSmf(0, f); },
         "Error_FileFailedToOpenToSave"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        runner.clearCalls();
        runner.answerBox(1);
        EXPECT_FALSE(c.operation(c.file));
        ASSERT_EQ(runner.boxes().size(), 1u);
        const auto box = runner.boxes()[0];
        if (c.key != nullptr)
        {
            EXPECT_EQ(box.key, c.key);
        }
        // An ASSERT, because the texts expected below are looked up with this key.
        ASSERT_TRUE(hasLocalizedString(box.key)) << box.key;
        EXPECT_EQ(box.message, getLocalizedString(box.key)) << "the key's text as it stands";
        // Some keys have a detail of their own, stored under the key with _Detail1 added, as for a
        // save refused because of a link. The path then stands on a new line below it; without
        // such a detail the path is all there is.
        const auto ownDetail = box.key + "_Detail1";
        const auto expected = hasLocalizedString(ownDetail)
                                  ? getLocalizedString(ownDetail) + "\n" + c.file.getFullPathName()
                                  : c.file.getFullPathName();
        EXPECT_EQ(box.detail1, expected) << "the path below the key's own detail";
    }
    runner.clearCalls();
}
