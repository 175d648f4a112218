/*
 * Tests the command table and the handlers behind it on the fixture's running host, apart from the
 * check of the ids, which needs none. Commands are mostly addressed by number, the index of their
 * row in ActionManager::m_descs. A test puts the sample, the selection or the global settings into
 * a known state, invokes a command and checks the data, the undo history and the messages or boxes
 * that came of it. Undo history and recorded messages pile up within a test, so they are cleared
 * or taken before the step that is measured.
 */
#include "common/Core/CommandIds.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "tests/Commands/CommandFixture.h"

namespace
{
using vxtest::CommandFixture;
using Call = vxtest::StrictModalRunner::Kind;

/** A waveform edit of the test's own: scales every frame by one half. */
void halve(SampleData* sample, WaveSelectedStatus*)
{
    // Runs over all the frames of all channels; the selection it is handed is ignored.
    for (int channel = 0; channel < sample->getNumChannels(); ++channel)
        for (int frame = 0; frame < sample->getNumSamples(); ++frame)
            *sample->getWritePointer(channel, frame) *= 0.5f;
    sample->modified();
}

/** Gives the current sample that many public frames. */
SampleData& currentSampleWithFrames(int publicFrames)
{
    auto* sample = getCurrentSampleData();
    // A sample stores one frame more than its public ones: 10 public frames need a size of 11, and
    // 0 still leave one stored frame. The loop fills the extra frame too. The constant 0.25 is
    // exact in a float, and so is its half.
    sample->setSize(1, publicFrames + 1, 48000.0);
    for (int frame = 0; frame <= publicFrames; ++frame)
        *sample->getWritePointer(0, frame) = 0.25f;
    return *sample;
}
} // namespace

TEST_F(CommandFixture, EveryRowHasItsTextsAndOnlyRowsOneToSixtySixRun)
{
    juce::Array<juce::CommandID> ids;
    actions->getAllCommands(ids);
    ASSERT_EQ(ids.size(), ActionManager::kNumCommands);
    for (int id = 1; id <= ActionManager::kNumCommands; ++id)
    {
        // The list counts from 0 and the ids from 1, while m_descs is indexed by the id itself.
        EXPECT_EQ(ids[id - 1], id);
        const auto& row = ActionManager::m_descs[id];
        EXPECT_TRUE(hasLocalizedString(row.nameKey)) << row.nameKey;
        EXPECT_TRUE(hasLocalizedString(row.categoryKey)) << row.categoryKey;
        EXPECT_EQ(row.descriptionKey, nullptr);
        const auto info = infoOf(id);
        // The player's command offers what it will do; the others keep their table name here.
        EXPECT_EQ(info.shortName,
                  getLocalizedString(id == 55 ? "Command_Name_SamplePlayer_Play" : row.nameKey))
            << id;
        EXPECT_EQ(info.categoryName, getLocalizedString(row.categoryKey)) << id;
        // Registration put every command into the command manager with its texts.
        ASSERT_NE(commands->getCommandForID(id), nullptr) << id;
        EXPECT_TRUE(commands->getCommandForID(id)->shortName.isNotEmpty()) << id;
    }
    // The ids just below the first row and just behind the last one are refused.
    EXPECT_FALSE(invoke(0));
    EXPECT_FALSE(invoke(ActionManager::kNumCommands + 1));
    juce::ApplicationCommandInfo outside(67);
    actions->getCommandInfo(67, outside);
    EXPECT_TRUE(outside.shortName.isEmpty());
}

// The tests below use bare numbers, so this list is what ties them to the named ids. A row
// inserted or moved without its id would make the ids after it name their neighbours, and the keys
// would no longer match.
TEST(CommandIds, EveryIdNamesTheRowOfItsCommand)
{
    const struct
    {
        int id;
        const char* nameKey;
    } cases[] = {
        {CommandBankDataNew, "Command_Name_BankData_New"},
        {CommandBankDataOpen, "Command_Name_BankData_Open"},
        {CommandBankDataSave, "Command_Name_BankData_Save"},
        {CommandBankDataSaveAs, "Command_Name_BankData_SaveAs"},
        {CommandSampleLoad, "Command_Name_Sample_Load"},
        {CommandSampleSave, "Command_Name_Sample_Save"},
        {CommandSampleExportWav, "Command_Name_Sample_Export_Wav"},
        {CommandSampleExportAiff, "Command_Name_Sample_Export_Aiff"},
        {CommandSequenceLoad, "Command_Name_Sequence_Load"},
        {CommandSequenceSave, "Command_Name_Sequence_Save"},
        {CommandSequenceImportSmf, "Command_Name_Sequence_ImportSmf"},
        {CommandSequenceExportSmf, "Command_Name_Sequence_ExportSmf"},
        {CommandGlobalLoad, "Command_Name_Global_Load"},
        {CommandGlobalSave, "Command_Name_Global_Save"},
        {CommandEditUndo, "Command_Name_Edit_Undo"},
        {CommandEditRedo, "Command_Name_Edit_Redo"},
        {CommandEditCut, "Command_Name_Edit_Cut"},
        {CommandEditCopy, "Command_Name_Edit_Copy"},
        {CommandEditPaste, "Command_Name_Edit_Paste"},
        {CommandEditClear, "Command_Name_Edit_Clear"},
        {CommandEditInitSample, "Command_Name_Edit_InitSample"},
        {CommandEditInitBank, "Command_Name_Edit_InitBank"},
        {CommandEditInitGlobal, "Command_Name_Edit_InitGlobal"},
        {CommandShowBankMemoryEdit, "Command_Name_ShowBankMemoryEdit"},
        {CommandReceiveAllBanks, "Command_Name_ReceiveAllBanks"},
        {CommandWriteAllBanks, "Command_Name_WriteAllBanks"},
        {CommandReceiveCurrentBank, "Command_Name_ReceiveCurrentBank"},
        {CommandTransmitCurrentBank, "Command_Name_TransmitCurrentBank"},
        {CommandReceiveBank, "Command_Name_ReceiveBank"},
        {CommandWriteBank, "Command_Name_WriteBank"},
        {CommandReceiveEditTarget, "Command_Name_ReceiveEditTarget"},
        {CommandTransmitEditTarget, "Command_Name_TransmitEditTarget"},
        {CommandReceiveSample, "Command_Name_ReceiveSample"},
        {CommandTransmitSample, "Command_Name_TransmitSample"},
        {CommandTransmitSampleParameter, "Command_Name_TransmitSampleParameter"},
        {CommandReceiveSequence, "Command_Name_ReceiveSequence"},
        {CommandTransmitSequence, "Command_Name_TransmitSequence"},
        {CommandReceiveEffect, "Command_Name_ReceiveEffect"},
        {CommandTransmitEffect, "Command_Name_TransmitEffect"},
        {CommandReceiveGlobal, "Command_Name_ReceiveGlobal"},
        {CommandWriteGlobal, "Command_Name_WriteGlobal"},
        {CommandSampleSelectAll, "Command_Name_SampleSelectAll"},
        {CommandSampleSelectedToRange, "Command_Name_SampleSelectedToRange"},
        {CommandSampleRangeToSelected, "Command_Name_SampleRangeToSelected"},
        {CommandSampleConvertTo48, "Command_Name_Sample_ConvertTo48"},
        {CommandSampleConvertTo24, "Command_Name_Sample_ConvertTo24"},
        {CommandSampleConvertTo12, "Command_Name_Sample_ConvertTo12"},
        {CommandSampleConvertTo6, "Command_Name_Sample_ConvertTo6"},
        {CommandSampleDeleteSample, "Command_Name_Sample_DeleteSample"},
        {CommandSampleTruncate, "Command_Name_Sample_Truncate"},
        {CommandSampleSilence, "Command_Name_Sample_Silence"},
        {CommandSampleNormalize, "Command_Name_Sample_Normalize"},
        {CommandSampleFadeIn, "Command_Name_Sample_FadeIn"},
        {CommandSampleFadeOut, "Command_Name_Sample_FadeOut"},
        {CommandSamplePlayerPlayStop, "Command_Name_SamplePlayer_PlayStop"},
        {CommandSamplePlayerRewind, "Command_Name_SamplePlayer_Rewind"},
        {CommandGuiUpdateFileTree, "Command_Name_Gui_UpdateFileTree"},
        {CommandBankMemoryBackup, "Command_Name_BankMemoryBackup"},
        {CommandBankMemoryRestore, "Command_Name_BankMemoryRestore"},
        {CommandBankMemoryReceiveBank, "Command_Name_BankMemoryReceiveBank"},
        {CommandBankMemoryWriteBank, "Command_Name_BankMemoryWriteBank"},
        {CommandPrevTarget, "Command_Name_PrevTarget"},
        {CommandNextTarget, "Command_Name_NextTarget"},
        {CommandPreferences, "Command_Name_Preferences"},
        {CommandAbout, "Command_Name_About"},
        {CommandQuit, "Command_Name_Quit"},
    };
    // Compares the text of the keys, since equal literals from two source files need not share an
    // address.
    for (const auto& c : cases)
        EXPECT_STREQ(ActionManager::m_descs[c.id].nameKey, c.nameKey) << c.id;
}

TEST_F(CommandFixture, DefaultKeysResolveThroughTheKeyMappings)
{
    const auto cmd = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    // Shift decides between two commands on the same letter: z with the command key is undo, 15,
    // and with shift as well it is redo, 16. In the same way s gives save, 3, or save as, 4.
    const struct
    {
        juce::KeyPress key;
        int id;
    } cases[] = {
        {juce::KeyPress('l', cmd, 0), 27},
        {juce::KeyPress('t', cmd, 0), 28},
        {juce::KeyPress(' '), 55},
        {juce::KeyPress(juce::KeyPress::deleteKey), 20},
        {juce::KeyPress(juce::KeyPress::F5Key), 57},
        {juce::KeyPress('z', cmd | shift, 0), 16},
        {juce::KeyPress('z', cmd, 0), 15},
        {juce::KeyPress('s', cmd | shift, 0), 4},
        {juce::KeyPress('s', cmd, 0), 3},
        {juce::KeyPress('a', cmd, 0), 42},
        {juce::KeyPress(',', cmd, 0), 64},
        {juce::KeyPress('q', cmd, 0), 66},
        {juce::KeyPress('1', cmd, 0), 62},
        {juce::KeyPress('2', cmd, 0), 63},
        {juce::KeyPress('b', cmd, 0), 24},
    };
    auto* mappings = commands->getKeyMappings();
    for (const auto& c : cases)
        EXPECT_EQ(mappings->findCommandForKeyPress(c.key), c.id) << c.key.getTextDescription();
    // 0 means that no command has the key: l is mapped with the command key only. Command 5 has no
    // default key at all.
    EXPECT_EQ(mappings->findCommandForKeyPress(juce::KeyPress('l')), 0);
    EXPECT_TRUE(mappings->getKeyPressesAssignedToCommand(5).isEmpty());
}

TEST_F(CommandFixture, EveryCommandIsDisabledUnderTheModalFlagOrWithTheMenusOff)
{
    // Without a main window the page is 0: the sample-page commands are off.
    ASSERT_EQ(host->getCurrentEditTargetType(), 0);
    // Commands may run in the first pass only. The other two passes break one condition each, the
    // dialog or the menu flag, and either alone must switch off the whole table.
    for (const auto state : {"free", "modal", "menu flag cleared"})
    {
        const juce::String s(state);
        if (s == "modal")
        {
            ASSERT_TRUE(controller->openModalDialog());
        }
        if (s == "menu flag cleared")
            actions->setMenuEnable(false);
        EXPECT_EQ(actions->canExecuteMenu(), s == "free");
        for (int id = 1; id <= ActionManager::kNumCommands; ++id)
        {
            // Nine rows are off even in the free state: 15 and 16 because there is nothing to undo
            // or redo, 17 to 20 and 42 to 44 because page 0 is not the sample page.
            const bool expected =
                s == "free" && id != 15 && id != 16 && (id < 17 || id > 20) && (id < 42 || id > 44);
            EXPECT_EQ(isEnabled(id), expected) << state << " " << id;
        }
        // Puts both flags back after each pass, whichever was changed. Otherwise the dialog of the
        // second pass would also disable the third, and the menu flag would go untested.
        controller->closeModalDialog();
        actions->setMenuEnable(true);
    }
}

TEST_F(CommandFixture, UndoAndRedoAreNamedByTheirTransactionWhileCommandsMayRun)
{
    currentSampleWithFrames(10);
    const auto undoText = getLocalizedString("Command_Name_Edit_Undo");
    // With an empty history the name is the plain one from the table, with no transaction behind
    // it.
    EXPECT_EQ(infoOf(15).shortName, undoText);
    EXPECT_FALSE(isEnabled(15));

    // Run through the ActionManager, the edit is recorded as a transaction, and 0.25 becomes
    // 0.125. Calling halve() directly would leave nothing to undo.
    ASSERT_TRUE(actions->executeSampleEdit(&halve, false));
    EXPECT_FLOAT_EQ(*getCurrentSampleData()->getReadPointer(0, 3), 0.125f);
    EXPECT_TRUE(isEnabled(15));
    EXPECT_EQ(infoOf(15).shortName, undoText + " : " + getLocalizedString("UndoableAction_WaveEdit"));

    // While the flag is held the undo history is not read: the table name stays.
    ASSERT_TRUE(controller->openModalDialog());
    EXPECT_EQ(infoOf(15).shortName, undoText);
    controller->closeModalDialog();

    // Undoing moves the transaction to the redo side, so 15 goes off and 16 comes on under the
    // same transaction name.
    EXPECT_TRUE(invoke(15));
    EXPECT_FLOAT_EQ(*getCurrentSampleData()->getReadPointer(0, 3), 0.25f);
    EXPECT_FALSE(isEnabled(15));
    EXPECT_TRUE(isEnabled(16));
    EXPECT_EQ(infoOf(16).shortName, getLocalizedString("Command_Name_Edit_Redo") + " : " +
                                        getLocalizedString("UndoableAction_WaveEdit"));
    // The first redo uses up the only transaction, so the second finds nothing and returns false.
    EXPECT_TRUE(invoke(16));
    EXPECT_FALSE(invoke(16));
    // Neither the player name nor the page names change without a page.
    EXPECT_EQ(infoOf(55).shortName, getLocalizedString("Command_Name_SamplePlayer_Play"));
    EXPECT_EQ(infoOf(31).shortName, getLocalizedString("Command_Name_ReceiveEditTarget"));
}

TEST_F(CommandFixture, SelectedToRangeWidensAnEmptySelectionInOneUndoStep)
{
    // An empty selection, with start equal to end, takes in one neighbour: the next frame at the
    // very start, so 0,0 becomes 0,1, and otherwise the one before, so 10,10 becomes 9,10. A
    // sample of one frame has no neighbour and stays at 0,0. A selection with a length is taken
    // over unchanged.
    const struct
    {
        int publicFrames, start, end, expectedStart, expectedEnd;
    } cases[] = {
        {20, 0, 0, 0, 1},
        {20, 10, 10, 9, 10},
        {1, 0, 0, 0, 0},
        {20, 3, 12, 3, 12},
    };
    for (const auto& c : cases)
    {
        auto& sample = currentSampleWithFrames(c.publicFrames);
        auto* undo = host->getUndoManager();
        // Each case needs an empty history, so that the canUndo() at its end speaks only of this
        // command.
        undo->clearUndoHistory();
        // Read after the resize, as these are the values the undo has to bring back.
        const int oldStart = sample.getParameter(SampleData::kStartPoint);
        const int oldEnd = sample.getParameter(SampleData::kEndPoint);
        host->setSampleSelectedStatus(WaveSelectedStatus(c.start, c.end, true));
        EXPECT_TRUE(invoke(43));
        EXPECT_EQ(sample.getParameter(SampleData::kStartPoint), c.expectedStart) << c.start << "," << c.end;
        EXPECT_EQ(sample.getParameter(SampleData::kEndPoint), c.expectedEnd) << c.start << "," << c.end;
        // If the points already had the expected values, the command changed nothing, and there is
        // no undo step to check.
        if (oldStart == c.expectedStart && oldEnd == c.expectedEnd)
            continue;
        EXPECT_EQ(undo->getUndoDescription(), "EditSampleParameter");
        // Both parameters go back in one undo step.
        EXPECT_TRUE(undo->undo());
        EXPECT_EQ(sample.getParameter(SampleData::kStartPoint), oldStart);
        EXPECT_EQ(sample.getParameter(SampleData::kEndPoint), oldEnd);
        EXPECT_FALSE(undo->canUndo());
    }

    // Without a selection nothing changes.
    auto& sample = currentSampleWithFrames(20);
    host->getUndoManager()->clearUndoHistory();
    // A default WaveSelectedStatus selects nothing. The command still returns true, so only the
    // empty history shows that it left the points alone.
    host->setSampleSelectedStatus(WaveSelectedStatus());
    EXPECT_TRUE(invoke(43));
    EXPECT_FALSE(host->getUndoManager()->canUndo());
    juce::ignoreUnused(sample);
}

TEST_F(CommandFixture, SelectAllAndRangeToSelectedFollowTheSample)
{
    // With no public frame there is nothing to select, yet the command returns true: its result
    // does not tell whether a selection was made.
    currentSampleWithFrames(0);
    EXPECT_TRUE(invoke(42));
    EXPECT_FALSE(host->getSampleSelectedStatus().isSelected());

    auto& sample = currentSampleWithFrames(100);
    EXPECT_TRUE(invoke(42));
    EXPECT_TRUE(host->getSampleSelectedStatus().isSelected());
    EXPECT_EQ(host->getSampleSelectedStatus().getStart(), 0);
    // The end of a selection is its last frame and not the one behind it, so 100 public frames
    // give 0 to 99.
    EXPECT_EQ(host->getSampleSelectedStatus().getEnd(), 99);

    sample.setParameter(SampleData::kStartPoint, 5);
    sample.setParameter(SampleData::kEndPoint, 40);
    EXPECT_TRUE(invoke(44));
    // Compared with what the sample reports and not with 5 and 40, so the check holds even if
    // setParameter() adjusts a value.
    EXPECT_EQ(host->getSampleSelectedStatus().getStart(), sample.getParameter(SampleData::kStartPoint));
    EXPECT_EQ(host->getSampleSelectedStatus().getEnd(), sample.getParameter(SampleData::kEndPoint));
}

TEST_F(CommandFixture, ResettingTheGlobalSettingsAsksFirst)
{
    auto* global = dataCenter->getGlobalData();
    const int initial = global->getParameter(GlobalData::kGlobalMidiChannel);
    // The remainder keeps the channel within 0 to 15 and still makes it differ from the initial
    // one: 15, for example, becomes 2.
    const int changed = (initial + 3) % 16;
    dataCenter->setModified(false);

    global->setParameter(GlobalData::kGlobalMidiChannel, changed);
    // Drops the messages of the setup, so that a data change seen later can only come from the
    // command.
    takeMessages();
    // Answer 0 cancels: the command returns false, the changed channel stays and no data change is
    // announced.
    runner.answerBox(0);
    EXPECT_FALSE(invoke(23));
    EXPECT_EQ(global->getParameter(GlobalData::kGlobalMidiChannel), changed);
    EXPECT_FALSE(contains(takeMessages(), MessageDataChanged));

    runner.answerBox(1);
    EXPECT_TRUE(invoke(23));
    EXPECT_EQ(global->getParameter(GlobalData::kGlobalMidiChannel), initial);
    EXPECT_TRUE(contains(takeMessages(), MessageDataChanged));
    // The reset tells the listeners of new data but does not mark the data as modified.
    EXPECT_FALSE(dataCenter->isModified());
    // Two runs asked one question each, so the second box is at index 1. The check is an ASSERT
    // because the lines below index into the list.
    ASSERT_EQ(runner.calls().size(), 2u);
    EXPECT_EQ(runner.calls()[1].title, getLocalizedString("Command_Name_Edit_InitGlobal"));
    EXPECT_EQ(runner.calls()[1].message, getLocalizedString("Question_Global_Init"));
    EXPECT_EQ(runner.calls()[1].buttons, ModalBox::Buttons::okCancel);
}

TEST_F(CommandFixture, QuitAsksAboutModifiedData)
{
    dataCenter->setModified(true);
    // Answer 0 stops the quit and leaves the data marked as modified, while answer 2 lets it go
    // ahead.
    runner.answerBox(0);
    EXPECT_FALSE(invoke(66));
    EXPECT_TRUE(dataCenter->isModified());
    runner.answerBox(2);
    EXPECT_TRUE(invoke(66));
    EXPECT_EQ(runner.calls().size(), 2u);

    // Unmodified data needs no question, so no answer is queued and the number of calls stays at
    // 2.
    dataCenter->setModified(false);
    EXPECT_TRUE(invoke(66));
    EXPECT_EQ(runner.calls().size(), 2u);
}

TEST_F(CommandFixture, SmallCommandsReachTheirTargets)
{
    // Drops what was recorded earlier, so that the file tree message can only come from command
    // 57.
    takeMessages();
    EXPECT_TRUE(invoke(57));
    EXPECT_TRUE(contains(takeMessages(), MessageUpdateFileTree));
    // Without a page these four are shown as disabled, yet performCommand() returns true for them:
    // the disabled flag does not turn a direct call away.
    for (const int id : {17, 18, 19, 20})
        EXPECT_TRUE(invoke(id)) << id;
    for (const int id : {22, 29, 30})
        EXPECT_FALSE(invoke(id)) << id;
    // The framework's entry takes every row of the table whatever its handler
    // made of it: a false there is the framework's "shown active, could not run".
    for (const int id : {22, 29, 30})
        EXPECT_TRUE(actions->perform(juce::ApplicationCommandTarget::InvocationInfo(id))) << id;
    EXPECT_FALSE(actions->perform(juce::ApplicationCommandTarget::InvocationInfo(0)));
    EXPECT_TRUE(invoke(55));
    EXPECT_TRUE(invoke(56));
    EXPECT_TRUE(actions->performImportSample());

    // Clearing the current sample is one undo step.
    currentSampleWithFrames(10);
    // Cleared after the sample is set up, so that the description read below belongs to the
    // command.
    host->getUndoManager()->clearUndoHistory();
    EXPECT_TRUE(invoke(21));
    EXPECT_EQ(getCurrentSampleData()->getNumPublicSamples(), 0);
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "ClearSample");

    // A conversion is one undo step and reloads the sample.
    currentSampleWithFrames(4800);
    host->getUndoManager()->clearUndoHistory();
    EXPECT_TRUE(invoke(46));
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "FsConvert");
    // Going from 48000 to 24000 Hz leaves about half of the 4800 frames. The test asks only for
    // fewer, so it does not depend on how the converter rounds the length.
    EXPECT_LT(getCurrentSampleData()->getNumPublicSamples(), 4800);
}

namespace
{
/** Everything but the change id: an undone edit takes a new id. */
struct SampleContent
{
    // Copies the rate, the parameters and the audio into storage of its own, so the snapshot stays
    // as it is while the sample is edited and undone.
    explicit SampleContent(const SampleData& s) : rate(s.getSampleRate())
    {
        for (int i = 0; i < SampleData::kNumParameters; ++i)
            parameters.push_back(s.getParameter(i));
        for (int channel = 0; channel < s.getNumChannels(); ++channel)
            audio.emplace_back(s.getReadPointer(channel), s.getReadPointer(channel) + s.getNumSamples());
    }
    // The floats are compared exactly, since an undo has to bring back the very same frames.
    // Comparing the vectors also covers the number of channels and of frames.
    bool operator==(const SampleContent& o) const
    {
        return rate == o.rate && parameters == o.parameters && audio == o.audio;
    }
    double rate;
    std::vector<int> parameters;
    std::vector<std::vector<float>> audio;
};

// Fills both channels with a repeating ramp between -0.25 and 0.2475, the second one 13 steps
// ahead. Frame 1 is 7 / 400 - 0.25 = -0.2325 on channel 0 and 20 / 400 - 0.25 = -0.2 on channel 1.
// Quiet and uneven audio gives fades, silence and normalizing something to change, and channels
// that differ would show a mix-up.
SampleData& currentStereoSample(int publicFrames, double rate)
{
    auto* sample = getCurrentSampleData();
    sample->setSize(2, publicFrames + 1, rate);
    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < publicFrames; ++frame)
            *sample->getWritePointer(channel, frame) =
                static_cast<float>((frame * 7 + channel * 13) % 200) / 400.0f - 0.25f;
    sample->modified();
    // Sets the points to the whole sample, 0 to 4799 for 4800 frames, so that a case does not
    // inherit those the case before it left behind.
    sample->setParameter(SampleData::kStartPoint, 0);
    sample->setParameter(SampleData::kEndPoint, publicFrames - 1);
    return *sample;
}
} // namespace

TEST_F(CommandFixture, RateAndEditCommandsAreOneUndoStepEach)
{
    struct Case
    {
        int id;
        double rate;
        const char* transaction;
        bool keepsSelection;
    };
    // Command 45 converts to 48000 Hz, so its sample starts at 24000 Hz; at 48000 Hz there would
    // be nothing to do. The selection survives 51 to 54, which change frames in place. The
    // conversions, deleting and truncating change the number of frames, so the old positions would
    // point at other audio, and the selection is dropped.
    const Case cases[] = {
        {45, 24000, "FsConvert", false}, {46, 48000, "FsConvert", false}, {47, 48000, "FsConvert", false},
        {48, 48000, "FsConvert", false}, {49, 48000, "WaveEdit", false},  {50, 48000, "WaveEdit", false},
        {51, 48000, "WaveEdit", true},   {52, 48000, "WaveEdit", true},   {53, 48000, "WaveEdit", true},
        {54, 48000, "WaveEdit", true},
    };
    auto* undo = host->getUndoManager();
    for (const auto& c : cases)
    {
        auto& sample = currentStereoSample(4800, c.rate);
        const SampleContent before(sample);
        const WaveSelectedStatus selection(100, 199, true);
        host->setSampleSelectedStatus(selection);
        // Cleared once the sample and the selection are in place, so that the history holds the
        // command's own step and nothing of the setup.
        undo->clearUndoHistory();
        EXPECT_TRUE(invoke(c.id)) << c.id;
        EXPECT_EQ(undo->getUndoDescription(), c.transaction) << c.id;
        EXPECT_EQ(undo->getNumActionsInCurrentTransaction(), 1) << c.id;
        // Without this check, a command that did nothing would also pass the comparison after the
        // undo.
        EXPECT_FALSE(SampleContent(*getCurrentSampleData()) == before) << c.id;
        const auto after = host->getSampleSelectedStatus();
        if (c.keepsSelection)
            EXPECT_FALSE(after != selection) << c.id;
        else
            EXPECT_FALSE(after.isSelected()) << c.id;
        ASSERT_TRUE(undo->undo()) << c.id;
        EXPECT_TRUE(SampleContent(*getCurrentSampleData()) == before) << c.id;
        // An empty history after one undo shows that the command left a single step.
        EXPECT_FALSE(undo->canUndo()) << c.id;
    }

    // Edits that change nothing record nothing.
    for (const int id : {45, 49, 50, 51, 53, 54})
    {
        // The sample is already at 48000 Hz, which is why command 45 has nothing to record here.
        currentStereoSample(4800, 48000);
        // The selection starts before frame 0. The edits leave the sample alone instead of
        // clipping the selection to 0 to 20, as a clipped edit would leave an undo step.
        WaveSelectedStatus outside(-10, 20, true);
        host->setSampleSelectedStatus(outside);
        undo->clearUndoHistory();
        invoke(id);
        EXPECT_FALSE(undo->canUndo()) << id;
    }

    // A conversion the bank has no room for is refused with a message.
    currentSampleWithFrames(0);
    auto& large = *getCurrentSampleData();
    // At 48000 Hz the 2000000 public frames would grow eightfold, to about 16 million.
    large.setSize(1, 2000001, 6000.0);
    undo->clearUndoHistory();
    runner.answerBox(1);
    // The command returns true although the conversion is refused, so the refusal has to be read
    // from the box, the empty history and the unchanged rate.
    EXPECT_TRUE(invoke(45));
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(runner.boxes().empty());
    EXPECT_EQ(runner.boxes().back().key, "Error_NoFreeMemoryToFsConvert");
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(getCurrentSampleData()->getSampleRate(), 6000.0);
}
