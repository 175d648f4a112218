/*
 * Runs the undoable edit actions against a real bank and checks three things: the bank's bytes,
 * the modified flag, and the side effects the fixture records. An action is performed through
 * run(), which opens a named transaction on the data center and then calls the undo manager. Tests
 * that reuse a bank reset it with initialize() and clear the undo history first, then call
 * clearRecords() so that preparation does not count as an effect. The later tests cover refused
 * edits, restored flags and notices, and samples that share audio frames.
 */
#include <gtest/gtest.h>

#include "common/Actions/ClearSampleAction.h"
#include "common/Actions/DragSampleAction.h"
#include "common/Actions/EditBankParameterAction.h"
#include "common/Actions/EditEffectParameterAction.h"
#include "common/Actions/EditGlobalParameterAction.h"
#include "common/Actions/EditSampleAction.h"
#include "common/Actions/EditSampleNameAction.h"
#include "common/Actions/EditSampleParameterAction.h"
#include "common/Actions/FsConvertAction.h"
#include "common/Actions/SetNewEffectAction.h"
#include "common/Actions/SetNewSampleAction.h"
#include "common/Actions/SetNewSequenceAction.h"
#include "common/DataCenter/EffectParameterAccessor.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleOperator.h"
#include "tests/DataCenter/BankTestSupport.h"
#include "tests/DataCenter/DataCenterFixture.h"

using namespace banktest;
using namespace datacentertest;

namespace
{
/** What an action sends, reloads and marks; compared after perform and
    after undo. */
struct Effects
{
    // Compared in order, so the expected messages must be listed in the sequence in which the
    // action sends them.
    std::vector<Send> sends;
    std::vector<int> reloads;
    std::vector<int> parameterReloads;
    int selectionClears = 0;
    // Maps a sample number to its transmit notice, set or withdrawn. A sample without an entry had
    // its notice left alone, which differs from an entry of false.
    std::map<int, bool> sampleNotices;
    std::optional<bool> patternNotice;
};

// The position serves both as the message's position and as the index of the character:
// nameSend(16, 1, "ABC     ") gives group 16, position 1 and the code of 'B', 66.
Send nameSend(int group, int position, const char* padded8)
{
    return {group, position, static_cast<unsigned char>(padded8[position])};
}

// Reads eight characters whatever the name's length, so shorter names must be padded with spaces.
std::vector<Send> nameSends(int group, const char* padded8)
{
    std::vector<Send> sends;
    for (int i = 0; i < 8; ++i)
        sends.push_back(nameSend(group, i, padded8));
    return sends;
}

// One row of the table test. prepare may be null when a fresh bank will do; make returns a raw
// pointer because the undo manager takes ownership of the action in run().
struct ActionCase
{
    const char* transaction;
    std::function<void(BankData&)> prepare;
    std::function<juce::UndoableAction*(BankData&)> make;
    Effects onPerform;
    Effects onUndo;
};

class Actions : public DataCenterFixture
{
protected:
    BankData& bank() { return *dc().getCurrentBank(); }

    Effects recorded() const
    {
        // Aggregate initialisation: the order here must follow the order of the members of
        // Effects.
        return {sends, sampleChanged, sampleParameterChanged, selectionClears, sampleNotices, patternNotice};
    }

    void expectRecorded(const Effects& expected, const juce::String& what)
    {
        EXPECT_EQ(sends, expected.sends) << what;
        EXPECT_EQ(sampleChanged, expected.reloads) << what;
        EXPECT_EQ(sampleParameterChanged, expected.parameterReloads) << what;
        EXPECT_EQ(selectionClears, expected.selectionClears) << what;
        EXPECT_EQ(sampleNotices, expected.sampleNotices) << what;
        EXPECT_EQ(patternNotice, expected.patternNotice) << what;
    }

    /** Performs the action in its own transaction; true when it was recorded. */
    bool run(const char* transaction, juce::UndoableAction* action)
    {
        // Opens a new transaction first, so that one undo() takes back this action alone, and
        // gives it the name that getUndoDescription() reports.
        dc().beginUndoProcess(transaction);
        return m_undo.perform(action);
    }
};

// Gives the sample two channels of 200 frames at 48000 Hz; the tests pass differing seeds to
// samples that must be told apart.
void sampleWithAudio(SampleData& sample, int seed)
{
    fillSample(sample, 2, 200, 48000.0, seed);
}
} // namespace

TEST_F(Actions, EachFamilyPerformsUndoesAndRedoes)
{
    // The table's lambdas capture these objects by reference, so they must be declared before the
    // table and outlive the loop.
    SequenceData renamed;
    renamed.setName("RENAMED");
    SampleData pasted;
    fillSample(pasted, 1, 77, 12000.0, 42);
    EffectData received;
    received.setEffectType(11);

    // Each row lists the sends, full reloads, parameter reloads, selection clears, sample notices
    // and pattern notice, for perform and then for undo. A sample's messages use group 16 plus its
    // number, so level 100 on sample 5 is {21, 24, 100}, and its undo sends the initial 101.
    // Moving the start point of sample 6, which holds audio, sends nothing and sets its transmit
    // notice instead. Undoing an effect type change records no parameter message; the next test
    // counts the whole-effect transmission.
    const ActionCase cases[] = {
        {"WaveEdit",
         [](BankData& b) { sampleWithAudio(*b.getSampleData(3), 3); },
         [](BankData&)
         { return new EditSampleAction(3, SampleOperator::silence, WaveSelectedStatus(10, 50, true)); },
         {{}, {3}, {}, 0, {{3, true}}, {}},
         {{}, {3}, {}, 0, {{3, true}}, {}}},
        {"EditSampleParameter",
         nullptr,
         [](BankData&) { return new EditSampleParameterAction(5, SampleData::kLevel, 100); },
         {{{21, 24, 100}}, {}, {5}, 0, {}, {}},
         {{{21, 24, 101}}, {}, {5}, 0, {}, {}}},
        {"EditSampleParameter",
         [](BankData& b) { sampleWithAudio(*b.getSampleData(6), 6); },
         [](BankData&) { return new EditSampleParameterAction(6, SampleData::kStartPoint, 10); },
         {{}, {}, {6}, 0, {{6, true}}, {}},
         {{}, {}, {6}, 0, {{6, true}}, {}}},
        {"FsConvert",
         [](BankData& b) { sampleWithAudio(*b.getSampleData(2), 2); },
         [](BankData&) { return new FsConvertAction(2, 24000.0); },
         {{}, {2}, {}, 1, {{2, true}}, {}},
         {{}, {2}, {}, 1, {{2, true}}, {}}},
        {"ClearSample",
         [](BankData& b) { sampleWithAudio(*b.getSampleData(4), 4); },
         [](BankData&) { return new ClearSampleAction(4); },
         {{}, {4}, {}, 1, {{4, false}}, {}},
         {{}, {4}, {}, 1, {{4, false}}, {}}},
        {"PasteSample",
         nullptr,
         [&pasted](BankData&) { return new SetNewSampleAction(9, &pasted); },
         {{}, {9}, {}, 1, {{9, true}}, {}},
         {{}, {9}, {}, 1, {{9, true}}, {}}},
        {"CopySample",
         [](BankData& b) { sampleWithAudio(*b.getSampleData(1), 1); },
         [](BankData&) { return new DragSampleAction(1, 2, true); },
         {{}, {2}, {}, 1, {{2, true}}, {}},
         {{}, {2}, {}, 1, {{2, true}}, {}}},
        {"SwapSample",
         [](BankData& b) { sampleWithAudio(*b.getSampleData(1), 1); },
         [](BankData&) { return new DragSampleAction(1, 2, false); },
         {{}, {1, 2}, {}, 1, {{1, true}, {2, true}}, {}},
         {{}, {1, 2}, {}, 1, {{1, true}, {2, true}}, {}}},
        {"EditSampleName",
         nullptr,
         [](BankData&) { return new EditSampleNameAction(0, "abc"); },
         {nameSends(16, "ABC     "), {}, {}, 0, {}, {}},
         {nameSends(16, "INITSMPL"), {}, {}, 0, {}, {}}},
        {"EditSequenceParameter",
         nullptr,
         [&renamed](BankData&) { return new SetNewSequenceAction(3, &renamed); },
         {{}, {}, {}, 0, {}, true},
         {{}, {}, {}, 0, {}, true}},
        {"EditEffectParameter",
         nullptr,
         [](BankData&)
         { return new EditEffectParameterAction(EditEffectParameterAction::kEffectType, 0, 4); },
         {{{80, 1, 4}}, {}, {}, 0, {}, {}},
         {{}, {}, {}, 0, {}, {}}},
        {"EditEffectParameter",
         nullptr,
         [](BankData&)
         { return new EditEffectParameterAction(EditEffectParameterAction::kKnobAssign, 1, 4); },
         {{{80, 3, 4}}, {}, {}, 0, {}, {}},
         {{{80, 3, 0}}, {}, {}, 0, {}, {}}},
        {"EditEffectParameter",
         nullptr,
         [](BankData&)
         { return new EditEffectParameterAction(EditEffectParameterAction::kEffectParameter, 3, 5); },
         {{{80, 19, 5}}, {}, {}, 0, {}, {}},
         {{{80, 19, 39}}, {}, {}, 0, {}, {}}},
        {"ReceiveEffect",
         nullptr,
         [&received](BankData&) { return new SetNewEffectAction(&received); },
         {},
         {}},
        {"EditBankParameter",
         nullptr,
         [](BankData&) { return new EditBankParameterAction(EditBankParameterAction::kTempo, 1300, {}); },
         {{{0, 16, 1300}}, {}, {}, 0, {}, {}},
         {{{0, 16, 1200}}, {}, {}, 0, {}, {}}},
        {"EditBankParameter",
         nullptr,
         [](BankData&)
         { return new EditBankParameterAction(EditBankParameterAction::kAudioInThruFx, 0, {}); },
         {{{0, 18, 0}}, {}, {}, 0, {}, {}},
         {{{0, 18, 1}}, {}, {}, 0, {}, {}}},
        {"EditBankParameter",
         nullptr,
         [](BankData&) { return new EditBankParameterAction(EditBankParameterAction::kBankName, 0, "abc"); },
         {nameSends(0, "ABC     "), {}, {}, 0, {}, {}},
         {nameSends(0, "INITBANK"), {}, {}, 0, {}, {}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.transaction);
        // Every row starts from a fresh bank and an empty history, so the rows do not depend on
        // their order.
        dc().initialize();
        m_undo.clearUndoHistory();
        if (c.prepare)
            c.prepare(bank());
        // Taken after prepare and before the action, so undo has to bring back the prepared bank,
        // not the initial one.
        const auto before = bytesOf(bank());
        clearRecords();

        ASSERT_TRUE(run(c.transaction, c.make(bank())));
        const auto after = bytesOf(bank());
        // Without this an action that reported success but changed nothing would also pass the
        // undo comparison.
        EXPECT_NE(after, before);
        EXPECT_TRUE(dc().isModified());
        EXPECT_EQ(m_undo.getUndoDescription(), c.transaction);
        expectRecorded(c.onPerform, "perform");

        // Drops what perform recorded, so that the next comparison sees the effects of the undo
        // alone.
        clearRecords();
        ASSERT_TRUE(m_undo.undo());
        EXPECT_EQ(bytesOf(bank()), before);
        EXPECT_FALSE(dc().isModified());
        expectRecorded(c.onUndo, "undo");

        // Redo is held to the same bytes and the modified flag; its sends and reloads are not
        // compared.
        ASSERT_TRUE(m_undo.redo());
        EXPECT_EQ(bytesOf(bank()), after) << "redo repeats the edit";
        EXPECT_TRUE(dc().isModified());
    }
}

TEST_F(Actions, UndoingAnEffectTypeChangeRestoresEveryParameterAndResendsTheEffectOnlyWhenItWouldArrive)
{
    auto* accessor = dc().getEffectParameterAccessor();
    auto* effect = bank().getEffectData();
    // Set directly, outside the undo history, to a value that the type change is expected to
    // overwrite. An undo that put back the type alone would lose the 77.
    accessor->setParameter(effect, 4, 77);
    const auto before = effect->getPackedEffectData();
    // The second round can start from the first one's end, because the undo has restored the
    // effect by then.
    for (const bool enabled : {true, false})
    {
        parameterChangeEnabled = enabled;
        // Reset each round; otherwise the one transmission of the enabled round would still be
        // counted in the disabled round.
        effectTransmits = 0;
        ASSERT_TRUE(run("EditEffectParameter",
                        new EditEffectParameterAction(EditEffectParameterAction::kEffectType, 0, 4)));
        // Shows that the new type really replaced the parameter, so the comparison after undo has
        // something to prove.
        EXPECT_NE(effect->getParameter(4), 77);
        ASSERT_TRUE(m_undo.undo());
        EXPECT_EQ(effect->getPackedEffectData(), before);
        // With parameter changes enabled, undo transmits the whole effect once. With them disabled
        // it transmits nothing, yet the effect's data is restored all the same.
        EXPECT_EQ(effectTransmits, enabled ? 1 : 0);
    }
}

TEST_F(Actions, EditsThatChangeNothingAreNotRecorded)
{
    sampleWithAudio(*bank().getSampleData(7), 7);
    // These are copies at other addresses, so the paste actions have to find them equal by content
    // rather than by pointer.
    const SequenceData same = *bank().getSequenceData(2);
    const EffectData sameEffect = *bank().getEffectData();
    const SampleData sameSample = *bank().getSampleData(7);
    // Requests that end in the state already held, or that are refused. Some differ as written:
    // "initsmpl" equals the stored INITSMPL once put in capitals, and the flag value 5 amounts to
    // the 1 that a fresh bank holds. Dragging sample 7 onto itself, swapping the empty samples 1
    // and 2, and addressing sample 36 must likewise leave no trace.
    const struct
    {
        const char* what;
        std::function<juce::UndoableAction*()> make;
    } cases[] = {
        {"same level", [] { return new EditSampleParameterAction(0, SampleData::kLevel, 101); }},
        {"level clamped to the same", [] { return new EditSampleParameterAction(0, SampleData::kPan, 64); }},
        {"refused name",
         [] { return new EditSampleNameAction(0, juce::String::fromUTF8("\xc3\xa9t\xc3\xa9")); }},
        {"same name", [] { return new EditSampleNameAction(0, "initsmpl"); }},
        {"identical pattern", [&] { return new SetNewSequenceAction(2, &same); }},
        {"identical sample", [&] { return new SetNewSampleAction(7, &sameSample); }},
        {"identical effect", [&] { return new SetNewEffectAction(&sameEffect); }},
        {"sample dragged onto itself", [] { return new DragSampleAction(7, 7, true); }},
        {"sample swapped with itself", [] { return new DragSampleAction(7, 7, false); }},
        {"two empty samples swapped", [] { return new DragSampleAction(1, 2, false); }},
        {"empty sample cleared", [] { return new ClearSampleAction(0); }},
        {"same tempo", [] { return new EditBankParameterAction(EditBankParameterAction::kTempo, 1200, {}); }},
        {"same flag",
         [] { return new EditBankParameterAction(EditBankParameterAction::kAudioInThruFx, 5, {}); }},
        {"same bank name",
         [] { return new EditBankParameterAction(EditBankParameterAction::kBankName, 0, "InitBank"); }},
        {"same effect type",
         [] { return new EditEffectParameterAction(EditEffectParameterAction::kEffectType, 0, 6); }},
        {"same parameter",
         [] { return new EditEffectParameterAction(EditEffectParameterAction::kEffectParameter, 0, 10); }},
        {"silence without a selection", [] { return new EditSampleAction(7, SampleOperator::silence, {}); }},
        {"conversion to the same rate", [] { return new FsConvertAction(7, 48000.0); }},
        {"sample out of range", [] { return new ClearSampleAction(36); }},
        {"same global setting",
         []
         {
             // Reads the value from a newly made GlobalData, so the row holds whatever the default
             // is, provided the data center still has that default.
             return new EditGlobalParameterAction(GlobalData::kMetronome,
                                                  GlobalData().getParameter(GlobalData::kMetronome));
         }},
    };
    const auto before = bytesOf(bank());
    for (const auto& c : cases)
    {
        clearRecords();
        // perform() returns false when the action does, and the action is then deleted instead of
        // being added to the history.
        EXPECT_FALSE(run("NoOp", c.make())) << c.what;
        EXPECT_FALSE(m_undo.canUndo()) << c.what;
        EXPECT_FALSE(dc().isModified()) << c.what;
        EXPECT_TRUE(sends.empty() && sampleChanged.empty() && sampleParameterChanged.empty() &&
                    sampleNotices.empty() && !patternNotice && selectionClears == 0)
            << c.what << ": no side effect";
    }
    // One comparison after the loop is enough to catch a change by any of the rows, as none of
    // them is meant to touch the bank.
    EXPECT_EQ(bytesOf(bank()), before);
}

TEST_F(Actions, RefusedConversionsAndCopiesLeaveNoStep)
{
    // 200 frames of two channels at 2 bytes each are 800 bytes, which take up one block of 32768
    // bytes.
    sampleWithAudio(*bank().getSampleData(1), 1);
    // Sample 2 takes 74 blocks now and 586 at 48000 Hz: more than the block
    // to spare and the conversion's headroom of 0xEA0000 bytes.
    fillSample(*bank().getSampleData(2), 1, 1200000, 6000.0, 2);
    // Fills the storage up to 76 blocks: 74 for sample 2, one for sample 1 and one left free. The
    // division by 4 turns bytes into frames of two 16-bit channels. The conversion would add 586 -
    // 74 = 512 blocks, or 16777216 bytes, against 32768 + 0xEA0000 = 15368192.
    fillSample(*bank().getSampleData(0), 2, (SampleSet::kStorageSize - 76 * 32768) / 4, 48000.0, 0);
    // Stops the test if the sizes above no longer leave one block, since the refusals below would
    // then prove nothing.
    ASSERT_EQ(bank().getSampleFreeStorageSize(), 32768);
    const auto before = bytesOf(bank());

    EXPECT_FALSE(run("FsConvert", new FsConvertAction(2, 48000.0)));
    EXPECT_EQ(warnings, juce::StringArray("Error_NoFreeMemoryToFsConvert"));
    EXPECT_EQ(bytesOf(bank()), before);
    EXPECT_FALSE(m_undo.canUndo());

    // Ten frames more than the whole storage holds, so not even the single block of sample 1 can
    // be copied.
    fillSample(*bank().getSampleData(0), 2, SampleSet::kStorageSize / 4 + 10, 48000.0, 0);
    const auto full = bytesOf(bank());
    // Also drops the first warning; the comparison below expects the copy's warning to be the only
    // one.
    clearRecords();
    EXPECT_FALSE(run("CopySample", new DragSampleAction(1, 3, true)));
    EXPECT_EQ(warnings, juce::StringArray("Error_NoFreeMemoryToCopySample"));
    EXPECT_EQ(bytesOf(bank()), full);
    EXPECT_FALSE(m_undo.canUndo());
    EXPECT_TRUE(sampleNotices.empty());
}

TEST_F(Actions, UndoRestoresTheModifiedFlagAsItWas)
{
    // Starts from a document that is already modified: undo has to put back the earlier flag, not
    // simply clear it.
    dc().setModified(true);
    ASSERT_TRUE(
        run("EditBankParameter", new EditBankParameterAction(EditBankParameterAction::kTempo, 900, {})));
    ASSERT_TRUE(m_undo.undo());
    EXPECT_TRUE(dc().isModified());

    dc().setModified(false);
    clearRecords();
    const int old = dc().getGlobalData()->getParameter(GlobalData::kMetronome);
    // Picks a value that differs from the current one, since an unchanged setting would be refused
    // and not recorded: 1 becomes 0, anything else becomes 1.
    const int other = old == 1 ? 0 : 1;
    ASSERT_TRUE(run("EditGlobalParameter", new EditGlobalParameterAction(GlobalData::kMetronome, other)));
    EXPECT_FALSE(dc().isModified()) << "global settings do not mark the document";
    EXPECT_EQ(dc().getGlobalData()->getParameter(GlobalData::kMetronome), other);
    ASSERT_TRUE(m_undo.undo());
    EXPECT_EQ(dc().getGlobalData()->getParameter(GlobalData::kMetronome), old);
    // Nothing was cleared since the edit, so this covers the perform and the undo together.
    EXPECT_TRUE(sends.empty());
}

TEST_F(Actions, SwapUndoLeavesBothNoticesSetAndCopyUndoReloadsTheTarget)
{
    sampleWithAudio(*bank().getSampleData(10), 10);
    const auto ten = bytesOf(*bank().getSampleData(10));
    // Sample 11 is empty, so the swap moves the audio over and leaves sample 10 empty until the
    // undo.
    ASSERT_TRUE(run("SwapSample", new DragSampleAction(10, 11, false)));
    ASSERT_TRUE(m_undo.undo());
    EXPECT_EQ(bytesOf(*bank().getSampleData(10)), ten);
    // Both samples were changed twice, so both stay marked for transmission although their content
    // is back where it began.
    EXPECT_TRUE(sampleNotices[10]);
    EXPECT_TRUE(sampleNotices[11]);

    // The restored sample may be shorter than where the player stands: a
    // full reload, not a parameter reload.
    ASSERT_TRUE(run("CopySample", new DragSampleAction(10, 12, true)));
    // Leaves the reloads of the copy itself out, so that sample 12 below can come from the undo
    // alone.
    clearRecords();
    ASSERT_TRUE(m_undo.undo());
    EXPECT_EQ(sampleChanged, std::vector<int>({12}));
    EXPECT_TRUE(sampleParameterChanged.empty());
}

TEST_F(Actions, UndoingAClearGivesTheSampleBackTheTransmitNoticeItHad)
{
    // A clear withdraws the sample's notice, so the action has to remember the earlier one. Both
    // values are tried, because an undo that always set the notice, or never did, would pass one
    // round.
    for (const bool pending : {true, false})
    {
        SCOPED_TRACE(pending ? "not yet transmitted" : "as on the instrument");
        dc().initialize();
        m_undo.clearUndoHistory();
        sampleWithAudio(*bank().getSampleData(4), 4);
        clearRecords();
        // Set after clearRecords(), which empties the recorded notices, and before the action
        // runs, so that the action can find it.
        sampleNotices[4] = pending;
        ASSERT_TRUE(run("CutSample", new ClearSampleAction(4)));
        EXPECT_FALSE(sampleNotices[4]);
        ASSERT_TRUE(m_undo.undo());
        EXPECT_EQ(sampleNotices[4], pending);
        // Redo must withdraw the notice again, whichever value the undo had put back.
        ASSERT_TRUE(m_undo.redo());
        EXPECT_FALSE(sampleNotices[4]);
    }
}

/** Samples share their frames with their copies (the other sample of a drag
    copy, the pasted sample and the paste's redo data, the undo steps' old
    samples). Whatever made the sharing, an edit of one sample, its undo and
    its redo never change another sample, and undoing every step gives every
    sample back as it was. */
TEST_F(Actions, AnEditNeverChangesASampleThatSharedItsFrames)
{
    using Content = std::vector<std::vector<float>>;
    // Copies the frames into vectors of its own. A snapshot that merely pointed at a sample's
    // frames would change along with them and hide a wrong write.
    const auto contentOf = [](const SampleData& sample)
    {
        Content content;
        for (int channel = 0; channel < sample.getNumChannels(); ++channel)
            content.emplace_back(sample.getReadPointer(channel),
                                 sample.getReadPointer(channel) + sample.getNumSamples());
        return content;
    };
    struct Case
    {
        const char* what;
        // Brings about the sharing and may leave any number of undo steps; the edit under test
        // then follows as a further step.
        std::function<void()> share;
        int edited;
    };
    // Samples 0 to 2 take part, and the last number of a row is the one edited afterwards. The
    // rows reach shared frames by drag copy, by paste, by a chain of copies, and by undo or redo,
    // where the other holder may be a step in the history. In the last row the first edit covers
    // 100 to 150 and the later one 20 to 80, so the second still has audio to silence.
    const Case cases[] = {
        {"drag copy, the target edited", [this] { run("CopySample", new DragSampleAction(0, 1, true)); }, 1},
        {"drag copy, the source edited", [this] { run("CopySample", new DragSampleAction(0, 1, true)); }, 0},
        {"copy and paste, the pasted sample edited",
         [this]
         {
             dc().copySample(0);
             dc().pasteSample(1);
         },
         1},
        {"a drag copy of a drag copy, the middle one edited",
         [this]
         {
             run("CopySample", new DragSampleAction(0, 1, true));
             run("CopySample", new DragSampleAction(1, 2, true));
         },
         1},
        {"a paste undone, the restored sample edited",
         [this]
         {
             dc().copySample(0);
             dc().pasteSample(1);
             m_undo.undo();
         },
         1},
        {"a drag copy undone and redone, the target edited",
         [this]
         {
             run("CopySample", new DragSampleAction(0, 1, true));
             m_undo.undo();
             m_undo.redo();
         },
         1},
        {"an edit undone and redone, the sample edited again",
         [this]
         {
             run("WaveEdit",
                 new EditSampleAction(0, SampleOperator::silence, WaveSelectedStatus(100, 150, true)));
             m_undo.undo();
             m_undo.redo();
         },
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dc().initialize();
        m_undo.clearUndoHistory();
        // The seeds 1, 2 and 3 give the samples different audio, so a sample that received
        // another's frames is noticed.
        for (int i = 0; i < 3; ++i)
            fillSample(*bank().getSampleData(i), 2, 200, 48000.0, i + 1);
        // The state before any sharing, compared at the very end once the whole history has been
        // undone.
        std::vector<Content> initial;
        for (int i = 0; i < 3; ++i)
            initial.push_back(contentOf(*bank().getSampleData(i)));

        c.share();
        // The state after sharing and before the edit: what the other samples must keep
        // throughout, and what the edited one must return to on undo.
        std::vector<Content> shared;
        for (int i = 0; i < 3; ++i)
            shared.push_back(contentOf(*bank().getSampleData(i)));
        // Skips the edited sample, which is checked separately at each step, and names the step
        // and the sample when another one has changed.
        const auto expectOthersAsShared = [&](const char* step)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (i == c.edited)
                    continue;
                EXPECT_EQ(contentOf(*bank().getSampleData(i)), shared[static_cast<size_t>(i)])
                    << step << ", sample " << i;
            }
        };

        ASSERT_TRUE(run("WaveEdit", new EditSampleAction(c.edited, SampleOperator::silence,
                                                         WaveSelectedStatus(20, 80, true))));
        const auto edited = contentOf(*bank().getSampleData(c.edited));
        EXPECT_NE(edited, shared[static_cast<size_t>(c.edited)]);
        // Frame 50 lies inside the selection of 20 to 80; reading channel 1 shows that the silence
        // reached the second channel too.
        EXPECT_EQ(edited[1][50], 0.0f);
        expectOthersAsShared("edit");
        ASSERT_TRUE(m_undo.undo());
        EXPECT_EQ(contentOf(*bank().getSampleData(c.edited)), shared[static_cast<size_t>(c.edited)]);
        expectOthersAsShared("undo");
        ASSERT_TRUE(m_undo.redo());
        // Redo must reproduce the edited frames exactly, which fails if the undo had written into
        // the frames that the redo relies on.
        EXPECT_EQ(contentOf(*bank().getSampleData(c.edited)), edited);
        expectOthersAsShared("redo");

        // Takes back the edit first and then the steps that made the sharing. The history was
        // cleared before the samples were filled, so the loop ends at the initial state.
        while (m_undo.canUndo())
            m_undo.undo();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(contentOf(*bank().getSampleData(i)), initial[static_cast<size_t>(i)])
                << "everything undone, sample " << i;
    }
}
