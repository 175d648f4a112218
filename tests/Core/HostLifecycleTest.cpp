/*
 * Starts and stops the application's host inside one process and checks what shows from outside:
 * the journal of created and destroyed services, the singletons' pointers, the host's state and
 * the boxes caught by a scripted runner. The fixture clears the journal before a test and stops
 * the host after it, so a test may end with the host still running. Environment and preferences
 * are arranged before startHost, because the start is what reads them. Warnings found during the
 * start wait until showStartupWarnings is called. The command line cases stand apart and need no
 * host.
 */
#include <climits>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <pwd.h>
#include <unistd.h>

#include "app/Application.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/LifecycleJournal.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "library/tbx/CTBXResource.h"
#include "platform/userstore/UserTemporaryFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedModalRunner.h"

namespace
{
// Compared name by name with the journal, so adding, moving or dropping a service means changing
// this list too. The failed-start test also counts by position: WriteBankSelectionState has index
// 13, hence 14 created services there.
const juce::StringArray kServicesInStartOrder{"QuickTimeManager",
                                              "CTBXResource",
                                              "ImageResourceManager",
                                              "FontManager",
                                              "DebugLogger",
                                              "CTBXClipboard",
                                              "MessageEngine",
                                              "PreferencesData",
                                              "FileFormatManager",
                                              "StringTable",
                                              "AudioBufferIdManager",
                                              "DataCenter",
                                              "ReceiveBankSelectionState",
                                              "WriteBankSelectionState",
                                              "V4807AudioDeviceManager",
                                              "AudioPlayerManager",
                                              "SampleImportExportManager",
                                              "DeviceChangeNotifier",
                                              "UsbSessionManager",
                                              "ApplicationCommandManager",
                                              "UndoManager",
                                              "ActionManager",
                                              "FileManager",
                                              "GuiController"};

// Written out because it is not a plain mirror of the start order. ReceiveBankSelectionState
// precedes WriteBankSelectionState in both lists, and V4807AudioDeviceManager, though created
// after DataCenter and StringTable, outlives them.
const juce::StringArray kServicesInShutdownOrder{"GuiController",
                                                 "FileManager",
                                                 "ActionManager",
                                                 "UndoManager",
                                                 "ApplicationCommandManager",
                                                 "UsbSessionManager",
                                                 "DeviceChangeNotifier",
                                                 "SampleImportExportManager",
                                                 "AudioPlayerManager",
                                                 "ReceiveBankSelectionState",
                                                 "WriteBankSelectionState",
                                                 "DataCenter",
                                                 "StringTable",
                                                 "V4807AudioDeviceManager",
                                                 "AudioBufferIdManager",
                                                 "FileFormatManager",
                                                 "PreferencesData",
                                                 "MessageEngine",
                                                 "CTBXClipboard",
                                                 "DebugLogger",
                                                 "FontManager",
                                                 "ImageResourceManager",
                                                 "CTBXResource",
                                                 "QuickTimeManager"};

// The services whose destruction must mirror their creation exactly; the other names just follow
// the shutdown list above. A singleton left out here is dropped by onlySingletons, and the mirror
// check then passes without having looked at it.
const juce::StringArray kSingletons{
    "QuickTimeManager",  "CTBXResource",         "ImageResourceManager",    "FontManager",
    "DebugLogger",       "CTBXClipboard",        "MessageEngine",           "PreferencesData",
    "FileFormatManager", "AudioBufferIdManager", "V4807AudioDeviceManager", "DeviceChangeNotifier"};

// Keeps the journal's order and any repeats, so the result can be compared with the lists above.
// Callers include the trailing blank in the prefix: with "create ", the step "create FontManager"
// yields "FontManager".
juce::StringArray stepsStartingWith(const juce::String& prefix)
{
    juce::StringArray names;
    for (const auto& step : LifecycleJournal::getSteps())
        if (step.startsWith(prefix))
            names.add(step.fromFirstOccurrenceOf(prefix, false, false));
    return names;
}

// Preserves the order of the given names, since the mirror check compares positions and not just
// membership.
juce::StringArray onlySingletons(const juce::StringArray& names)
{
    juce::StringArray result;
    for (const auto& name : names)
        if (kSingletons.contains(name))
            result.add(name);
    return result;
}

/** Collects the ids of the application messages delivered while it is registered. */
class MessageRecorder : public juce::MessageListener
{
public:
    // Needs a living MessageEngine here and again in the destructor, so a recorder must be built
    // after startHost and be gone before stopHost, which leaves the pointer null. A local of the
    // test body meets this, as it is destroyed before TearDown runs.
    MessageRecorder() { CTBXSingleton<MessageEngine>::sm_pInstance->addListener(this); }
    ~MessageRecorder() override { CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(this); }

    void handleMessage(const juce::Message& message) override
    {
        // Messages of other types are passed over, so they cannot disturb a test that expects an
        // exact list of ids.
        if (const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message))
            ids.add(appMessage->intParameter1);
    }

    juce::Array<int> ids;
};

class HostLifecycle : public testing::Test
{
protected:
    // The journal outlives a single test and would otherwise still hold the steps of the previous
    // one, its shutdown included.
    void SetUp() override { LifecycleJournal::clear(); }
    void TearDown() override
    {
        // Runs even when an ASSERT has left the test body early, so no host is carried into the
        // next test. Several tests have already stopped the host by then, so stopHost must
        // tolerate being called again.
        Application::stopHost();
        EXPECT_EQ(CTBXSingleton<Host>::sm_pInstance, nullptr);
    }
};
} // namespace

TEST_F(HostLifecycle, StartsInTheFixedOrderAndStopsInItsReverse)
{
    // Built before the start so that a box opened by startHost itself is recorded too.
    vxtest::ScriptedModalRunner runner;
    ASSERT_TRUE(Application::startHost());
    EXPECT_TRUE(runner.boxes().empty());
    EXPECT_EQ(stepsStartingWith("create "), kServicesInStartOrder);

    Application::stopHost();
    const auto destroyed = stepsStartingWith("destroy ");
    EXPECT_EQ(destroyed, kServicesInShutdownOrder);

    // Creation ends with AudioBufferIdManager, V4807AudioDeviceManager, DeviceChangeNotifier among
    // the singletons, so their destruction has to begin with the same three names backwards.
    // Comparing two journal extracts keeps this check independent of the hand-written shutdown
    // list.
    auto reversed = onlySingletons(stepsStartingWith("create "));
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(onlySingletons(destroyed), reversed) << "singletons go in the exact reverse of their creation";
    EXPECT_EQ(CTBXSingleton<MessageEngine>::sm_pInstance, nullptr);
    EXPECT_EQ(CTBXSingleton<CTBXResource>::sm_pInstance, nullptr);
}

TEST_F(HostLifecycle, AnUnpreparedDataTreeFailsTheStartAndTearsDownWhatWasBuilt)
{
    vxtest::ScriptedModalRunner runner;
    // The refusal is a process-wide switch. It is turned off straight after the start and before
    // any assertion, because an ASSERT that left the test early would otherwise make the later
    // starts fail as well.
    AllData::setPreparationRefusedForTesting(true);
    const bool started = Application::startHost();
    AllData::setPreparationRefusedForTesting(false);

    EXPECT_FALSE(started);
    ASSERT_EQ(runner.boxes().size(), 1u);
    EXPECT_EQ(runner.boxes()[0].key, "Error_FailedToStartApplication");
    EXPECT_EQ(runner.boxes()[0].icon, juce::AlertWindow::WarningIcon);
    EXPECT_EQ(runner.boxes()[0].buttons, ModalBox::Buttons::ok);

    const auto created = stepsStartingWith("create ");
    // Index 13 plus one gives 14 services: the start gives up after the two selection states and
    // before V4807AudioDeviceManager, the next in line.
    EXPECT_EQ(created.size(), kServicesInStartOrder.indexOf("WriteBankSelectionState") + 1);
    EXPECT_FALSE(created.contains("AudioPlayerManager"));

    Application::stopHost();
    // DataCenter is checked separately as the first one destroyed, so it leaves both lists; if it
    // were destroyed twice, the second entry would remain and break the comparison. Sorting drops
    // the order: after a failed start it only matters that each built service is destroyed exactly
    // once.
    auto expected = created;
    expected.removeString("DataCenter");
    auto destroyed = stepsStartingWith("destroy ");
    EXPECT_EQ(destroyed[0], "DataCenter") << "the unprepared tree goes at once";
    destroyed.remove(0);
    std::sort(expected.begin(), expected.end());
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, expected) << "everything that was built is torn down";
    for (auto* instance : {static_cast<void*>(CTBXSingleton<MessageEngine>::sm_pInstance),
                           static_cast<void*>(CTBXSingleton<CTBXResource>::sm_pInstance)})
        EXPECT_EQ(instance, nullptr);
}

TEST_F(HostLifecycle, WithoutATemporaryFolderTheBanksStayInMemoryAndTheUserIsTold)
{
    // A plain file cannot contain a folder, so pointing TMPDIR at it makes creating the temporary
    // folder fail for any user, root included. It is created before TMPDIR changes and therefore
    // lies in the ordinary temporary folder.
    juce::TemporaryFile blocker;
    blocker.getFile().replaceWithText("a file where the temporary folder should be");
    vxtest::ScriptedModalRunner runner;
    {
        // The changed TMPDIR is needed during the start alone; the block ends its reach before the
        // checks below.
        const vxtest::ScopedEnvironment temp("TMPDIR", blocker.getFile().getFullPathName());
        ASSERT_TRUE(Application::startHost());
    }
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    EXPECT_TRUE(host->getDataCenter()->getAllData()->getBankSet()->usesMemoryFallback());
    EXPECT_TRUE(runner.boxes().empty()) << "no window exists yet to show the warning";

    // The failure happened during the start, yet its box appears only on this call, so the host
    // has to remember it in between.
    host->showStartupWarnings();
    ASSERT_EQ(runner.boxes().size(), 1u);
    EXPECT_EQ(runner.boxes()[0].key, "Error_FileFailedToPrepareTemporaryFile");
}

TEST_F(HostLifecycle, ATemporaryFolderOfAnotherUserIsNamedInTheWarning)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    // Any folder left from earlier runs is removed first, so that the one handed to user 65534 is
    // new and empty.
    const auto folder = UserTemporaryFolder::getPath();
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_EQ(::chown(folder.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    vxtest::ScriptedModalRunner runner;
    ASSERT_TRUE(Application::startHost());
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    // Root may write to the folder despite its owner, so the banks still use it; the foreign owner
    // leads to a warning and not to the memory fallback.
    EXPECT_FALSE(host->getDataCenter()->getAllData()->getBankSet()->usesMemoryFallback());

    host->showStartupWarnings();
    ASSERT_EQ(runner.boxes().size(), 1u);
    EXPECT_EQ(runner.boxes()[0].key, "Error_TemporaryFolderOfAnotherUser");
    EXPECT_TRUE(runner.boxes()[0].message.contains("another user")) << runner.boxes()[0].message;
    EXPECT_EQ(runner.boxes()[0].detail1, folder.getFullPathName());
    // Stopped here and not left to TearDown, so that the folder is deleted only when no host is
    // using it any more.
    Application::stopHost();
    folder.deleteRecursively();
}

// A preferences folder that is not the user's is named in one box once the
// main window is up: which folder, whose it is, and that nothing of this run
// is kept; the start's journal notes it. Nothing is written there at the end.
TEST_F(HostLifecycle, APreferencesFolderThatIsNotTheUsersIsNamedInTheWarning)
{
    const auto config =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("config", "");
    const auto folder = config.getChildFile("vexaGRAINBOX");
    // Null when the system has no account with this number; the expected text then shows the
    // number itself. The name is copied into the table below before the host starts, because a
    // later getpwuid call may overwrite the record.
    const passwd* nobody = ::getpwuid(65534);
    const struct
    {
        const char* name;
        bool needsRoot;
        // Puts the obstacle in place and returns whether that worked. It is called from the loop,
        // not while the table is built, since each case starts from an emptied config folder.
        std::function<bool()> make;
        const char* key;
        juce::String detail1;
    } cases[] = {
        {"another user's folder", true,
         [&]
         {
             return folder.createDirectory().wasOk() &&
                    ::chown(folder.getFullPathName().toRawUTF8(), 65534, 65534) == 0;
         },
         "Error_PreferencesFolderOfAnotherUser",
         folder.getFullPathName() +
             "\nIts owner: " + (nobody != nullptr ? juce::String(nobody->pw_name) : juce::String("65534"))},
        {"a file in the folder's place", false, [&] { return folder.replaceWithText("in the way"); },
         "Error_PreferencesFolderUnusable", folder.getFullPathName()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Passes over one case and not the whole test, so the case with the file still runs for an
        // ordinary user.
        if (c.needsRoot && ::geteuid() != 0)
        {
            std::cout << "Not run but as root, who alone can give a folder to another user: " << c.name
                      << std::endl;
            continue;
        }
        // The first case leaves a folder where the second needs a file, and a file cannot be
        // written over a folder. Hence the fresh start each time round.
        config.deleteRecursively();
        ASSERT_TRUE(config.createDirectory().wasOk());
        ASSERT_TRUE(c.make());
        // SetUp clears the journal once per test, but this loop starts one host per case.
        LifecycleJournal::clear();
        {
            const vxtest::ScopedEnvironment configHome("XDG_CONFIG_HOME", config.getFullPathName());
            vxtest::ScriptedModalRunner runner;
            ASSERT_TRUE(Application::startHost());
            EXPECT_TRUE(runner.boxes().empty()) << "no window exists yet to show the warning";
            CTBXSingleton<Host>::sm_pInstance->showStartupWarnings();
            ASSERT_EQ(runner.boxes().size(), 1u);
            EXPECT_EQ(runner.boxes()[0].key, c.key);
            EXPECT_TRUE(runner.boxes()[0].message.contains("neither reads nor writes"))
                << runner.boxes()[0].message;
            EXPECT_EQ(runner.boxes()[0].detail1, c.detail1);
            EXPECT_TRUE(runner.boxes()[0].detail2.contains("nothing you set is kept"))
                << runner.boxes()[0].detail2;
            // Stopped while XDG_CONFIG_HOME still names the prepared folder, so that anything the
            // shutdown writes would land there and be counted below.
            Application::stopHost();
        }
        EXPECT_TRUE(LifecycleJournal::getSteps().contains(juce::String("warned ") + c.key + " " +
                                                          folder.getFullPathName()));
        // Applies to the foreign folder only; in the other case a file stands at this path.
        if (folder.isDirectory())
        {
            EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0)
                << "nothing written there";
        }
    }
    config.deleteRecursively();
}

TEST_F(HostLifecycle, ASecondStartInTheSameProcessWorks)
{
    vxtest::ScriptedModalRunner runner;
    ASSERT_TRUE(Application::startHost());
    Application::stopHost();
    // Without this the journal would hold the services of both starts, 48 names instead of 24.
    LifecycleJournal::clear();
    ASSERT_TRUE(Application::startHost());
    EXPECT_TRUE(CTBXSingleton<Host>::sm_pInstance->isReady());
    EXPECT_EQ(stepsStartingWith("create "), kServicesInStartOrder);
}

TEST_F(HostLifecycle, TheModalBracketRefusesBoxesAndQuittingWhileHeld)
{
    vxtest::ScriptedModalRunner runner;
    ASSERT_TRUE(Application::startHost());
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* controller = host->getGuiController();

    // Takes the flag that marks a modal dialog as showing. While it is held, a second request for
    // it, both kinds of box and a quit request are turned down; the boxes return 0 without
    // reaching the runner.
    ASSERT_TRUE(controller->openModalDialog());
    EXPECT_FALSE(controller->openModalDialog());
    EXPECT_EQ(showYesNoCancelBox(juce::AlertWindow::QuestionIcon, "Title", "Message"), 0);
    EXPECT_EQ(showMessageBox("Error_FailedToStartApplication", juce::AlertWindow::WarningIcon, false), 0);
    EXPECT_FALSE(host->receiveQuitRequest());
    EXPECT_TRUE(runner.boxes().empty());
    controller->closeModalDialog();

    // Queued only after the flag is free again, so the answer goes to the next box that really
    // opens.
    runner.answerNext(2);
    EXPECT_EQ(showYesNoCancelBox(juce::AlertWindow::QuestionIcon, "Title", "Message"), 2);
    EXPECT_FALSE(controller->isModalDialogShowing()) << "the box gives the flag back";
    runner.answerNext(0);
    EXPECT_FALSE(showMessageBox(juce::AlertWindow::InfoIcon, "Title", "Message", true));
    EXPECT_TRUE(host->receiveQuitRequest());
    // Counts the two answered boxes alone: the refused ones left no trace, and the accepted quit
    // request opened none.
    ASSERT_EQ(runner.boxes().size(), 2u);
    EXPECT_EQ(runner.boxes()[0].buttonTexts.size(), 3);
}

TEST_F(HostLifecycle, EditStateChangesOutsideTheirRangeAreIgnored)
{
    vxtest::ScriptedModalRunner runner;
    ASSERT_TRUE(Application::startHost());
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    MessageRecorder recorder;

    // 16 and -1 lie outside the range, while 0 lies within it but is already the current sequence;
    // neither kind may send a message.
    host->changeCurrentSequence(16);
    host->changeCurrentSequence(-1);
    host->changeCurrentSequence(0);
    host->changeCurrentSample(36);
    host->changeEditTargetType(5);
    host->changeEditTargetType(-1);
    // Messages arrive through the message loop, so it has to run for a moment; otherwise the list
    // would be empty even if something had been sent.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(recorder.ids.isEmpty());
    EXPECT_EQ(host->getCurrentSequenceNumber(), 0);

    host->changeCurrentSequence(5);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(host->getCurrentSequenceNumber(), 5);
    // Exactly one message for one real change. Its first parameter is 1, not the new sequence
    // number 5.
    EXPECT_EQ(recorder.ids, juce::Array<int>({1}));
}

TEST(CommandLine, EveryArgumentAfterTheOptionsNamesAFileAsTheSystemGaveIt)
{
    // Relative names are resolved against this folder, while absolute ones stay as they are. Only
    // paths are compared, so none of the files has to exist.
    const juce::File work("/work/folder");
    const struct
    {
        juce::StringArray arguments;
        juce::StringArray expected;
    } cases[] = {
        {{}, {}},
        {{"-psn_0_123", "/music/set.vxgbx_bank"}, {"/music/set.vxgbx_bank"}},
        {{"/my music/live set.vxgbx_seq", "-x"}, {"/my music/live set.vxgbx_seq"}},
        {{"-a", "-b"}, {}},
        {{"-a", "", "second.wav"}, {"/work/folder/second.wav"}},
        {{"relative.vxgbx_all", "b.wav"}, {"/work/folder/relative.vxgbx_all", "/work/folder/b.wav"}},
        // Quotes and blanks belong to the names.
        {{"Kit \"B\".vxgbx_bank", "a\"b.vxgbx_bank"},
         {"/work/folder/Kit \"B\".vxgbx_bank", "/work/folder/a\"b.vxgbx_bank"}},
        // "--" ends the options: what follows is a file, whatever it starts with.
        {{"-v", "--", "-kit.vxgbx_bank", "--"}, {"/work/folder/-kit.vxgbx_bank", "/work/folder/--"}},
        {{"~kit.wav", "sub/../x.wav"}, {"/work/folder/~kit.wav", "/work/folder/x.wav"}},
    };
    for (const auto& c : cases)
    {
        juce::StringArray paths;
        for (const auto& file : Application::filesOfArguments(c.arguments, work))
            paths.add(file.getFullPathName());
        EXPECT_EQ(paths, c.expected) << c.arguments.joinIntoString("|");
    }
}

TEST_F(HostLifecycle, TheWaveformScaleFromThePreferencesIsKeptWithinItsRange)
{
    const struct
    {
        // The range runs from 1 to 1 << 30, both included. Zero and -7 are raised to 1, 512 stays,
        // and INT_MAX comes down to 1073741824.
        int stored, expected;
    } cases[] = {{0, 1}, {-7, 1}, {512, 512}, {1 << 30, 1 << 30}, {INT_MAX, 1 << 30}};
    for (const auto& c : cases)
    {
        {
            // Written while no host is running, since the start reads the stored value. The
            // previous round has stopped its host before this point, so each start sees its own
            // case.
            PreferencesData prefs;
            prefs.m_waveGraphViewScale = c.stored;
            ASSERT_TRUE(prefs.write());
        }
        vxtest::ScriptedModalRunner runner;
        ASSERT_TRUE(Application::startHost());
        EXPECT_EQ(CTBXSingleton<Host>::sm_pInstance->getWaveGraphViewInfo().getScale(), c.expected)
            << c.stored;
        Application::stopHost();
    }
}

TEST_F(HostLifecycle, TheReceiveSelectionTakesTheLastTargetFolderOnlyWhenOneIsStored)
{
    const auto stored = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("received");
    // The empty text comes second, so the round also shows that the folder stored before it does
    // not linger.
    for (const auto& text : {stored.getFullPathName(), juce::String()})
    {
        {
            PreferencesData prefs;
            prefs.m_lastBankReceiveTargetFolder = text;
            ASSERT_TRUE(prefs.write());
        }
        vxtest::ScriptedModalRunner runner;
        ASSERT_TRUE(Application::startHost());
        const auto* state = CTBXSingleton<Host>::sm_pInstance->getReceiveBankSelectionState();
        ASSERT_NE(state, nullptr);
        // With nothing stored the target must be the default juce::File, not some path made from
        // an empty text. The state is read before stopHost, which destroys it.
        EXPECT_EQ(state->getTargetFolder(), text.isEmpty() ? juce::File() : stored) << text;
        Application::stopHost();
    }
}
