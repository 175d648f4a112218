/*
 * Tests the jobs that send and receive patterns, one at a time or as a set of sixteen. Most checks
 * compare byte images from imageOf with those of the simulated instrument, and the host's side of
 * the wire log with the expected steps. Single jobs work on the caller's pattern and touch neither
 * the notice nor the change messages, while a set receive goes into the current bank as one
 * undoable step, and only once it has succeeded.
 */
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/UsbSession/SequenceReceive.h"
#include "common/UsbSession/SequenceSetReceive.h"
#include "common/UsbSession/SequenceSetWrite.h"
#include "common/UsbSession/SequenceWrite.h"
#include "tests/UsbSession/TransferTestSupport.h"

using namespace transfertest;

namespace
{
Bytes imageOf(const SequenceData& sequence)
{
    return toBytes(sequence.getImage());
}

/** A pattern unlike the initial one: renamed, another keyboard sample and four more bytes. */
void makeDistinct(SequenceData& sequence, const juce::String& name)
{
    sequence.setDataSize(SequenceData::kInitialSize + 4);
    sequence.setName(name);
    sequence.setSampleNumber(7);
}

class PatternJobs : public TransferFixture
{
};
} // namespace

TEST_F(PatternJobs, SingleJobsSendTheirSteps)
{
    SequenceData full;
    // Four bytes above kInitialSize give the 1312 that is announced as v7 and sent as the raw
    // block: 1308 + 4.
    makeDistinct(full, "FULL");
    SequenceData empty;
    empty.setDataSize(0);
    struct Case
    {
        SequenceData* sequence;
        // The host messages expected of the write; the text also labels a failing check.
        const char* wire;
    } cases[] = {
        {&full, ">SequenceInfoDump(q2,v7=1312) >raw(1312)"},
        // An empty pattern owes the instrument no data: no raw block and no wait for its reply.
        {&empty, ">SequenceInfoDump(q2,v7=0)"},
    };
    for (const auto& c : cases)
    {
        instrument->getWireLog().clear();
        EXPECT_EQ(runJob(std::make_unique<SequenceWrite>(c.sequence, 2)), (Outcome{true, {}})) << c.wire;
        EXPECT_EQ(hostSide(), c.wire);
        EXPECT_EQ(toBytes(instrument->getBank(0).patterns[2]), imageOf(*c.sequence)) << c.wire;

        instrument->getWireLog().clear();
        SequenceData received;
        // Marks the old content: with an initial pattern here, a receive that changed nothing
        // would pass the case of size 0.
        received.setName("OLD");
        EXPECT_EQ(runJob(std::make_unique<SequenceReceive>(&received, 2)), (Outcome{true, {}})) << c.wire;
        // A size of 0 is received as the initial pattern, without a data request.
        EXPECT_EQ(imageOf(received), c.sequence == &empty ? imageOf(SequenceData()) : imageOf(full));
        EXPECT_EQ(hostSide(), c.sequence == &empty ? ">RequestSequenceInfo(q2)"
                                                   : ">RequestSequenceInfo(q2) >RequestSequenceData");
    }
    // This test never gives the optional a value, so it stays empty unless a job touches the
    // notice.
    EXPECT_FALSE(patternNotice.has_value());
    EXPECT_EQ(dataChangedMessages, 0);
    expectNoViolations();
}

TEST_F(PatternJobs, RepliesAndUnsafeInputGiveTheirKeys)
{
    SequenceData pattern;
    const juce::String ok;
    // An empty key stands for success. After the data, Reply21 and Reply23 are both accepted,
    // while Reply22 and Reply24 are errors.
    struct Case
    {
        bool write;
        // Needs at least one rule, because the failure text below reads front().
        std::vector<Rule> rules;
        juce::String key;
        juce::String detail = {};
    } cases[] = {
        {true,
         {Rule::onHost(Rule::replace, C::SequenceInfoDump, C::Reply28)},
         "Error_UsbNotReadyToSendSeqInfo"},
        {true,
         {Rule::onHost(Rule::replace, C::SequenceInfoDump, C::Reply29)},
         "Error_UsbNotReadyToSendSeqInfo"},
        // Information without a reply may have been taken: the instrument may wait for the data.
        {true,
         {Rule::onHost(Rule::drop, C::SequenceInfoDump)},
         "Error_UsbTimeout",
         UsbSessionManager::rawDataWaitDetailKey},
        {true,
         {Rule::onHost(Rule::replace, C::SequenceDataDirect, C::Reply22)},
         "Error_UsbFailedToReceiveSeqDataReply"},
        {true,
         {Rule::onHost(Rule::replace, C::SequenceDataDirect, C::Reply24)},
         "Error_UsbFailedToReceiveSeqDataReply"},
        {true, {Rule::onHost(Rule::replace, C::SequenceDataDirect, C::Reply21)}, ok},
        {true, {Rule::onHost(Rule::replace, C::SequenceDataDirect, C::Reply23)}, ok},
        {false,
         {Rule::onHost(Rule::replace, C::RequestSequenceInfo, C::Reply29)},
         "Error_UsbNotReadyToReceiveSeqInfo"},
        {false,
         {Rule::onHost(Rule::replace, C::RequestSequenceData, C::Reply24)},
         "Error_UsbFailedToReceiveSeqData"},
        {false,
         {Rule::onHost(Rule::replace, C::RequestSequenceData, C::Reply26)},
         "Error_UsbFailedToReceiveSeqData"},
        {false, {Rule::onInstrument(Rule::rawShort, C::SequenceDataDirect, 100)}, "Error_UsbTimeout"},
    };
    for (const auto& c : cases)
    {
        // Chosen anew for each case, since the timing would otherwise carry over from the case
        // before.
        useTiming(c.key == "Error_UsbTimeout" ? timeOutTiming : testTiming);
        for (const auto& rule : c.rules)
            instrument->injectFault(rule);
        const auto outcome = c.write ? runJob(std::make_unique<SequenceWrite>(&pattern, 0))
                                     : runJob(std::make_unique<SequenceReceive>(&pattern, 0));
        EXPECT_EQ(outcome, (Outcome{c.key.isEmpty(), c.key, c.detail}))
            << (c.write ? "write " : "receive ") << c.rules.front().commandId << " " << c.rules.front().value;
        instrument->clearFaults();
    }
}

TEST_F(PatternJobs, TheSetRoundTripsAndIsReceivedAsOneUndoableStep)
{
    // Refers into the current bank. SequenceSetReceive is given no target, so the received
    // patterns have to turn up here.
    auto& patterns = *currentBank().getSequenceSet();
    makeDistinct(*patterns.getSequenceData(5), "SIXTH");
    std::vector<Bytes> written;
    for (int i = 0; i < 16; ++i)
        written.push_back(imageOf(*patterns.getSequenceData(i)));

    patternNotice = true;
    auto write = std::make_unique<SequenceSetWrite>(&patterns);
    RecordingListener statuses;
    write->addListener(&statuses);
    EXPECT_EQ(runJob(std::move(write)), (Outcome{true, {}}));
    EXPECT_EQ(patternNotice, false);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(toBytes(instrument->getBank(0).patterns[static_cast<size_t>(i)]),
                  written[static_cast<size_t>(i)])
            << i;
    juce::StringArray texts;
    for (const auto& e : statuses.events())
        if (e.kind == 't')
            texts.add(e.text);
    // One status text for each pattern, numbered from 1: index 0 reads Pre1 and index 15 reads
    // Pre16.
    ASSERT_EQ(texts.size(), 16);
    EXPECT_EQ(texts[0],
              "Communication_Status_SequenceSetWrite_Pre1Communication_Status_SequenceSetWrite_Post");
    EXPECT_EQ(texts[15],
              "Communication_Status_SequenceSetWrite_Pre16Communication_Status_SequenceSetWrite_Post");

    // Each pattern gets another name, so the receive has to replace all sixteen. The images then
    // kept in local are what the undo must bring back.
    for (int i = 0; i < 16; ++i)
        patterns.getSequenceData(i)->setName("LOCAL" + juce::String(i));
    std::vector<Bytes> local;
    for (int i = 0; i < 16; ++i)
        local.push_back(imageOf(*patterns.getSequenceData(i)));
    // Cleared after the local edits, so that only the receive can account for the flag being set
    // below.
    dataCenter->setModified(false);
    patternNotice = true;
    EXPECT_EQ(runJob(std::make_unique<SequenceSetReceive>()), (Outcome{true, {}}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(imageOf(*patterns.getSequenceData(i)), written[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(patternNotice, false);
    EXPECT_TRUE(dataCenter->isModified());
    EXPECT_EQ(undo.getUndoDescription(), "ReceiveSequence");

    ASSERT_TRUE(undo.undo());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(imageOf(*patterns.getSequenceData(i)), local[static_cast<size_t>(i)]) << i;
    // One undo has restored all the patterns and the flag, and nothing is left to undo, so the
    // whole set was a single step.
    EXPECT_FALSE(dataCenter->isModified());
    EXPECT_FALSE(undo.canUndo());
    expectNoViolations();
}

TEST_F(PatternJobs, SetJobsThatFailChangeNothing)
{
    auto& patterns = *currentBank().getSequenceSet();
    // Each size is 100 bytes above a sixteenth of the storage, so the sixteen together exceed it
    // by about 1600. The job finds this before its first message, and the log stays empty.
    for (int i = 0; i < 16; ++i)
        patterns.getSequenceData(i)->setDataSize(SequenceSet::kStorageSize / 16 + 100);
    patternNotice = true;
    EXPECT_EQ(runJob(std::make_unique<SequenceSetWrite>(&patterns)),
              (Outcome{false, "Error_UsbFailedIllegalSeqDataSize"}));
    EXPECT_EQ(instrument->getWireLog().getExchanges(), "");
    EXPECT_EQ(patternNotice, true);

    for (int i = 0; i < 16; ++i)
        patterns.getSequenceData(i)->initialize();
    // The ninth of the sixteen information requests is refused, after eight were answered. What
    // came before is not applied: there is no undo step, no modified flag and no message, and the
    // notice still stands.
    instrument->injectFault(nth(Rule::onHost(Rule::replace, C::RequestSequenceInfo, C::Reply29), 9));
    EXPECT_EQ(runJob(std::make_unique<SequenceSetReceive>()),
              (Outcome{false, "Error_UsbNotReadyToReceiveSeqInfo"}));
    EXPECT_EQ(patternNotice, true);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(dataCenter->isModified());
    EXPECT_EQ(dataChangedMessages, 0);
}
