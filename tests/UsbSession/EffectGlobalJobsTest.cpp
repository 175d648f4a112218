/*
 * Runs the effect and global transfer jobs against the fixture's instrument and compares the
 * packed bytes on both sides. The first test injects one fault per table row and checks which key
 * the job ends with. The other two write data, read it back and compare the images, with the
 * effect test also checking undo. Message counts and the host log add up over the jobs of a test,
 * so the order of the jobs matters to the expected values.
 */
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/UsbSession/EffectReceive.h"
#include "common/UsbSession/EffectReceiveInternal.h"
#include "common/UsbSession/EffectWrite.h"
#include "common/UsbSession/GlobalReceive.h"
#include "common/UsbSession/GlobalWrite.h"
#include "tests/UsbSession/TransferTestSupport.h"

using namespace transfertest;

namespace
{
// Copies the packed bytes out, so an image taken before a job stays as it was when the object
// changes later.
Bytes imageOf(const EffectData& effect)
{
    const auto& image = effect.getPackedEffectData();
    return Bytes(image.bytes.begin(), image.bytes.end());
}

Bytes imageOf(const GlobalData& global)
{
    const auto& image = global.getPackedGlobalData();
    return Bytes(image.bytes.begin(), image.bytes.end());
}

class EffectGlobalJobs : public TransferFixture
{
};
} // namespace

TEST_F(EffectGlobalJobs, RepliesAndUnsafeInputGiveTheirKeys)
{
    EffectData effect;
    GlobalData global;
    const juce::String ok;
    const juce::String effectReply = "Error_UsbFailedToReceiveEffectDataReply";
    const juce::String globalReply = "Error_UsbFailedToReceiveGlobalDataReply";
    enum Job
    {
        effectWrite,
        effectReceive,
        globalWrite,
        globalReceive
    };
    // Each row names a job, the fault to inject and the key expected. The rows with ok show which
    // substituted replies still count as success: Reply23 for an effect write, Reply21 and Reply23
    // for a global write.
    struct Case
    {
        Job job;
        Rule rule;
        juce::String key;
    } cases[] = {
        {effectWrite, Rule::onHost(Rule::replace, C::EffectDataDump, C::Reply21), effectReply},
        {effectWrite, Rule::onHost(Rule::replace, C::EffectDataDump, C::Reply22), effectReply},
        {effectWrite, Rule::onHost(Rule::replace, C::EffectDataDump, C::Reply24), effectReply},
        {effectWrite, Rule::onHost(Rule::replace, C::EffectDataDump, C::Reply23), ok},
        {globalWrite, Rule::onHost(Rule::replace, C::GlobalDataDump, C::Reply22), globalReply},
        {globalWrite, Rule::onHost(Rule::replace, C::GlobalDataDump, C::Reply24), globalReply},
        {globalWrite, Rule::onHost(Rule::replace, C::GlobalDataDump, C::Reply21), ok},
        {globalWrite, Rule::onHost(Rule::replace, C::GlobalDataDump, C::Reply23), ok},
        {effectReceive, Rule::onHost(Rule::replace, C::RequestEffectData, C::Reply24),
         "Error_UsbFailedToReceiveEffectData"},
        {effectReceive, Rule::onInstrument(Rule::truncatePayload, C::EffectDataDump, 30),
         "Error_UsbFailedToReceiveEffectData"},
        {effectReceive, Rule::onHost(Rule::drop, C::RequestEffectData), "Error_UsbTimeout"},
        {globalReceive, Rule::onHost(Rule::replace, C::RequestGlobalData, C::Reply24),
         "Error_UsbFailedToReceiveGlobalData"},
        {globalReceive, Rule::onInstrument(Rule::truncatePayload, C::GlobalDataDump, 10),
         "Error_UsbFailedToReceiveGlobalData"},
    };
    for (const auto& c : cases)
    {
        // Only the row that drops the request has to run into the timeout, so it alone gets
        // timeOutTiming.
        useTiming(c.key == "Error_UsbTimeout" ? timeOutTiming : testTiming);
        instrument->injectFault(c.rule);
        global.setParameter(GlobalData::kMetronome, 1);
        // Taken anew in each row because global is shared by all rows, and after the metronome is
        // set so that the value is part of the comparison.
        const auto before = imageOf(global);
        Outcome outcome;
        switch (c.job)
        {
        case effectWrite:
            outcome = runJob(std::make_unique<EffectWrite>(&effect));
            break;
        case effectReceive:
            outcome = runJob(std::make_unique<EffectReceiveInternal>(&effect));
            break;
        case globalWrite:
            outcome = runJob(std::make_unique<GlobalWrite>(&global));
            break;
        case globalReceive:
            outcome = runJob(std::make_unique<GlobalReceive>(&global));
            // A failed receive leaves the settings as they were.
            EXPECT_EQ(imageOf(global), before);
            break;
        }
        // A row without a key expects {true, no key}; the dropped request expects {false,
        // "Error_UsbTimeout"}. The job prints as its enum number, 0 for effectWrite to 3 for
        // globalReceive.
        EXPECT_EQ(outcome, (Outcome{c.key.isEmpty(), c.key})) << c.job << " " << c.rule.commandId;
        instrument->clearFaults();
    }
    // No row holds a receive that succeeds, and the writes that do succeed must not announce
    // changed data either.
    EXPECT_EQ(dataChangedMessages, 0);
}

TEST_F(EffectGlobalJobs, TheEffectRoundTripsAndIsReceivedAsOneUndoableStep)
{
    auto& effect = *currentBank().getEffectData();
    effect.setEffectType(12);
    effect.setKnobAssign(0, 3);
    effect.setParameter(0, 99);
    effect.setParameter(5, 17);
    const auto sent = imageOf(effect);
    EXPECT_EQ(runJob(std::make_unique<EffectWrite>(&effect)), (Outcome{true, {}}));
    EXPECT_EQ(toBytes(instrument->getBank(0).effect), sent);
    EXPECT_EQ(hostSide(), ">EffectDataDump");

    // The internal receive fills the object it is given and announces the change, but leaves no
    // undo step.
    EffectData internal;
    EXPECT_EQ(runJob(std::make_unique<EffectReceiveInternal>(&internal)), (Outcome{true, {}}));
    EXPECT_EQ(imageOf(internal), sent);
    EXPECT_EQ(dataChangedMessages, 1);
    EXPECT_FALSE(undo.canUndo());

    // Resets the effect so that the receive has something to change; local is the state that undo
    // must bring back.
    effect.initialize();
    const auto local = imageOf(effect);
    EXPECT_EQ(runJob(std::make_unique<EffectReceive>()), (Outcome{true, {}}));
    EXPECT_EQ(imageOf(effect), sent);
    EXPECT_TRUE(dataCenter->isModified());
    EXPECT_EQ(undo.getUndoDescription(), "ReceiveEffect");
    EXPECT_EQ(dataChangedMessages, 2);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(imageOf(effect), local);
    // One undo empties the history, so the whole receive was a single step.
    EXPECT_FALSE(undo.canUndo());
    expectNoViolations();
}

TEST_F(EffectGlobalJobs, TheGlobalSettingsRoundTripWithTheirUnusedBytes)
{
    GlobalData::PackedGlobalData image{};
    // Gives neighbouring bytes different values, unused ones included: 3, 20, 37 and so on. The
    // cast keeps the low eight bits, so an index of 15 would give 258, stored as 2.
    for (int i = 0; i < GlobalData::kPackedSize; ++i)
        image.bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(0x11 * i + 3);
    GlobalData sent;
    sent.setByPackedGlobalData(image);
    EXPECT_EQ(runJob(std::make_unique<GlobalWrite>(&sent)), (Outcome{true, {}}));
    EXPECT_EQ(toBytes(instrument->getGlobal()), imageOf(sent));

    GlobalData received;
    EXPECT_EQ(runJob(std::make_unique<GlobalReceive>(&received)), (Outcome{true, {}}));
    EXPECT_EQ(imageOf(received), imageOf(sent));
    EXPECT_EQ(dataChangedMessages, 1);
    EXPECT_EQ(hostSide(), ">GlobalDataDump >RequestGlobalData");
    expectNoViolations();
}
