/*
 * Runs jobs against a simulated instrument with injected faults and checks how they end: with the
 * expected error key, or with an empty key and the sample data intact. A fault table is a list of
 * Row entries. For each row, runRows() picks a timing, rebuilds the fixture, injects the rules,
 * runs the job body and compares the key. Bodies are lambdas run inside a FrameJob, and a step's
 * failure comes back as the job's message key. The later tests cover cancelling, and how a child
 * job's outcome reaches its parent.
 */
#include "common/UsbSession/DeviceInquiry.h"
#include "tests/UsbSession/Bytes.h"
#include "tests/UsbSession/SessionTestSupport.h"

using namespace sessiontest;
using usbtest::Bytes;

namespace
{
constexpr int silentSample = 9;
// Must fit in 16 bits, because prepare() writes just the two low size bytes into the header and
// sets the next two to zero.
constexpr int silentSize = 4000;

// Does double duty: it is an expected key, and its presence in a row's keys makes expectsTimeOut()
// choose the short timing.
const juce::String timeoutKey = "Error_UsbTimeout";

/** Every fault table row: the rules it injects and the keys it may end with
    (none: the job passes, with its data exact). A row that may end with the
    time-out, or that expects a write to time out, runs at short time-outs;
    every other row at the production time-outs. */
struct Row
{
    juce::String name;
    // Injected after the fixture is rebuilt, so they act on the instrument that this row's job
    // talks to.
    std::vector<Rule> rules;
    // Ending with one of these is enough. Several keys are listed where a damaged reply may either
    // be rejected at once or leave the step waiting until it times out.
    juce::StringArray keys;
    // Needed for stalled writes: such a row ends with a send key instead of timeoutKey, so its
    // keys alone would leave it at the production timing.
    bool writeTimesOut = false;

    bool expectsTimeOut() const { return writeTimesOut || keys.contains(timeoutKey); }
};

// Takes the rule by value and returns the changed copy, so a piece count can be set inside a row's
// initialiser list.
Rule withPieces(Rule rule, int pieces)
{
    rule.pieces = pieces;
    return rule;
}

// Makes the instrument answer an inquiry with another identity. Callers pass -1 for the code their
// case is not about.
Rule identityRule(int channel, int family, int manufacturer)
{
    Rule rule = Rule::onInstrument(Rule::identity, C::DeviceInquiryReply);
    rule.channel = channel;
    rule.familyCode = family;
    rule.manufacturer = manufacturer;
    return rule;
}

// Every test starts with the port open and the silent sample in place. Tests that need several
// independent runs call fresh() between them.
class JobFrameTest : public ManagerFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, since prepare() uses the manager and the instrument that it sets
        // up.
        ManagerFixture::SetUp();
        prepare();
    }

    /** A fresh instrument and manager, the port open, and a silent sample of
        known size in slot 9 of bank A. */
    void fresh()
    {
        // Names the base versions so that prepare() runs once, not twice. The fixture built here
        // is torn down by the next fresh() or, after the last row, by the test framework.
        ManagerFixture::TearDown();
        ManagerFixture::SetUp();
        prepare();
    }

    void prepare()
    {
        // On failure this leaves prepare() alone, not its caller, so the rest of the preparation
        // is skipped.
        ASSERT_TRUE(manager->openUsbPort());
        // This is a copy: the changes below reach the instrument with setBank() at the end.
        auto bank = instrument->getBank(0);
        auto& slot = bank.samples[silentSample];
        // Starts from slot 0's header so that the fields other than the size keep the values of an
        // existing sample.
        slot.header = bank.samples[0].header;
        // The size is stored low byte first: 4000 is 0x0FA0, so byte 0 becomes A0 and byte 1
        // becomes 0F.
        slot.header[0] = static_cast<char>(silentSize & 0xFF);
        slot.header[1] = static_cast<char>(silentSize >> 8);
        slot.header[2] = 0;
        slot.header[3] = 0;
        // The second argument fills the block with zeros. The row that sends raw data without its
        // marker depends on this, as other sample bytes could be taken for messages.
        slot.pcm = juce::MemoryBlock(silentSize, true);
        instrument->setBank(0, bank);
    }

    /** Runs each row on a fresh instrument with the body; pcm is the data a passing
        row must have received (nothing to compare when null). */
    void runRows(const std::vector<Row>& rows, const std::function<bool(FrameJob&, Bytes*)>& body,
                 const std::function<Bytes()>& expectedData = {})
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.name.toStdString());
            // Set before fresh(), so that the rebuilt fixture starts with the timing this row
            // needs.
            timing = row.expectsTimeOut() ? timeOutTiming : testTiming;
            fresh();
            for (const auto& rule : row.rules)
                instrument->injectFault(rule);
            Bytes data;
            bool result = false;
            // run() returns the job's error key and stores the job's outcome in result; the body
            // puts received bytes into data through the pointer.
            const auto key = run([&](FrameJob& job) { return body(job, &data); }, &result);
            if (row.keys.isEmpty())
            {
                EXPECT_TRUE(result) << key;
                EXPECT_EQ(key, "");
                if (expectedData)
                {
                    // Called after the job, so it reads the bank of this row's instrument and not
                    // one that fresh() has already replaced.
                    EXPECT_TRUE(data == expectedData()) << "the data arrive exactly";
                }
            }
            else
            {
                // A failing row must report both: an unsuccessful result and one of its keys.
                EXPECT_FALSE(result);
                EXPECT_TRUE(row.keys.contains(key)) << key << " is none of " << row.keys.joinIntoString(", ");
            }
            // Checked for passing and failing rows alike, so that a job left running shows up
            // under its own row's name.
            EXPECT_TRUE(processingSessionsReachZero());
        }
    }

    // The first pair matches testTiming and sizes the delays that must stay below a limit; the
    // short pair matches timeOutTiming and sizes those that must exceed one. A row has to use the
    // pair that fits the timing runRows() picks for it.
    const int timeOut = testTiming.scaledTimeOut(UsbTiming::jobTimeOutMs);
    const int writeTimeOut = testTiming.scaledTimeOut(UsbTiming::writeTimeOutMs);
    const int shortTimeOut = timeOutTiming.scaledTimeOut(UsbTiming::jobTimeOutMs);
    const int shortWriteTimeOut = timeOutTiming.scaledTimeOut(UsbTiming::writeTimeOutMs);
};
} // namespace

TEST_F(JobFrameTest, TheInquirySendsTheUniversalRequestAndLearnsTheChannel)
{
    DeviceInquiry inquiry;
    ASSERT_TRUE(inquiry.execute());
    // Two four-byte USB-MIDI packets on cable 1: 14 starts or continues a SysEx, 17 ends it with
    // three bytes. Without these two header bytes the message is F0 7E 7F 06 01 F7, the identity
    // request to all devices.
    EXPECT_EQ(firstWriteHex(instrument->getWireLog()), "14 F0 7E 7F 17 06 01 F7");
    EXPECT_EQ(inquiry.getChannel(), 0);

    // Changed between two inquiries, so the second result has to come from the new reply and not
    // from a default of 0.
    instrument->setChannel(3);
    DeviceInquiry onThree;
    ASSERT_TRUE(onThree.execute());
    EXPECT_EQ(onThree.getChannel(), 3);
    EXPECT_EQ(onThree.getFamilyCode(), 0x7F);
    EXPECT_EQ(onThree.getMemberCode(), SimulatedInstrument::memberCode);
    EXPECT_DOUBLE_EQ(onThree.getProgress(), 1.0);

    // A job's later messages go out on the inquiry's channel.
    EXPECT_EQ(run([](FrameJob& j) { return headerAndDataBody(j, 0); }), "");
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
    EXPECT_TRUE(instrument->getWireLog().toString().contains("RequestSampleHeader(s0) ch 3"));
}

// A failed inquiry still reports what it learned: channel 5 and family 7E in the first case,
// channel 2 and family 0 in the second. Callers can therefore read these after execute() has
// returned false.
TEST_F(JobFrameTest, AnotherDeviceIsRecognisedAfterItsCodesWereStored)
{
    const struct
    {
        const char* name;
        Rule rule;
        int channel;
        int family;
    } cases[] = {{"family 7E 00", identityRule(5, 0x7E, -1), 5, 0x7E},
                 {"another manufacturer", identityRule(2, -1, 0x7C), 2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        instrument->injectFault(c.rule);
        DeviceInquiry inquiry;
        EXPECT_FALSE(inquiry.execute());
        EXPECT_EQ(inquiry.getErrorMessageKey(), "Error_UsbTargetDeviceIsNotVexaGrainbox");
        EXPECT_EQ(inquiry.getChannel(), c.channel);
        EXPECT_EQ(inquiry.getFamilyCode(), c.family);
    }

    // Silence, at short time-outs; the other failures need the replies, at the production ones.
    useTiming(timeOutTiming);
    instrument->injectFault(Rule::onHost(Rule::drop, C::DeviceInquiryRequest));
    DeviceInquiry unanswered;
    EXPECT_FALSE(unanswered.execute());
    EXPECT_EQ(unanswered.getErrorMessageKey(), "Error_UsbTimeout");
    useTiming(testTiming);

    // The unplug stands last because no further inquiry runs on this instrument afterwards. It
    // strikes at byte 0 of the request, so the key names the sending and not the reply.
    const std::pair<Rule, const char*> failures[] = {
        {Rule::onHost(Rule::strayFirst, C::DeviceInquiryRequest),
         "Error_UsbFailedToReceiveDeviceInquiryReply"},
        {Rule::onHost(Rule::unplugAtByte, C::DeviceInquiryRequest, 0),
         "Error_UsbFailedToSendDeviceInquiryRequest"}};
    for (const auto& [rule, key] : failures)
    {
        SCOPED_TRACE(key);
        instrument->injectFault(rule);
        DeviceInquiry inquiry;
        EXPECT_FALSE(inquiry.execute());
        EXPECT_EQ(inquiry.getErrorMessageKey(), key);
    }
}

TEST_F(JobFrameTest, FaultsAgainstTheInquiry)
{
    const juce::String receive = "Error_UsbFailedToReceiveDeviceInquiryReply";
    const int request = C::DeviceInquiryRequest;
    const int reply = C::DeviceInquiryReply;
    // The trickle row sends five pieces at 0.4 of a time-out, more than one whole time-out
    // together, and must still pass: the limit applies to the silence between pieces, not to the
    // whole reply. The stall rows sit on both sides of the write limit, at half of it and at
    // twenty times the short one.
    std::vector<Row> rows = {
        {"drop", {Rule::onHost(Rule::drop, request)}, {timeoutKey}},
        {"delay below the time-out", {Rule::onHost(Rule::delay, request, timeOut / 4)}, {}},
        {"delay above the time-out", {Rule::onHost(Rule::delay, request, shortTimeOut * 3)}, {timeoutKey}},
        {"trickle", {withPieces(Rule::onInstrument(Rule::trickle, reply, timeOut * 4 / 10), 5)}, {}},
        {"replace", {Rule::onHost(Rule::replace, request, C::Reply28)}, {receive}},
        {"stray first", {Rule::onHost(Rule::strayFirst, request)}, {receive}},
        {"corrupt manufacturer",
         {Rule::onInstrument(Rule::corruptManufacturer, reply)},
         {receive, timeoutKey}},
        {"corrupt end", {Rule::onInstrument(Rule::corruptMissingEnd, reply)}, {receive, timeoutKey}},
        {"corrupt high bit", {Rule::onInstrument(Rule::corruptHighBit, reply)}, {receive, timeoutKey}},
        {"corrupt payload byte",
         {Rule::onInstrument(Rule::corruptPayloadByte, reply)},
         {"Error_UsbTargetDeviceIsNotVexaGrainbox"}},
        {"truncate", {Rule::onInstrument(Rule::truncatePayload, reply, 3)}, {receive}},
        {"stray marker", {Rule::onInstrument(Rule::strayMarker, reply)}, {}},
        {"OUT stall below the write time-out", {Rule::onHost(Rule::outStall, request, writeTimeOut / 2)}, {}},
        {"OUT stall",
         {Rule::onHost(Rule::outStall, request, shortWriteTimeOut * 20)},
         {"Error_UsbFailedToSendDeviceInquiryRequest"},
         true},
    };
    // USB-MIDI packets are four bytes long. Sizes 4, 8 and 12 end on a packet boundary, while 1
    // and 5 cut through a packet, so the remainder has to be kept for the next read.
    for (const int size : {1, 4, 5, 8, 12})
        rows.push_back({"short packets of " + juce::String(size),
                        {Rule::onInstrument(Rule::shortPackets, reply, size)},
                        {}});

    // No expected data are given, so a passing row is judged by its result and its empty key.
    runRows(rows,
            [](FrameJob& job, Bytes*)
            {
                job.beginJob();
                job.runDeviceInquiry();
                return true;
            });
}

TEST_F(JobFrameTest, FaultsAgainstASysExAndARawStep)
{
    const juce::String receiveHeader = "Error_UsbFailedToReceiveSampleHeader";
    const int request = C::RequestSampleHeader;
    const int header = C::SampleHeaderDump;
    const int raw = C::SampleDataDirect;
    // The job has two steps, a header dump as SysEx and then the raw sample data. Faults on the
    // header request or dump strike the first; the long delay, the raw rows and the OUT stall
    // strike the second, which is why the stall's key names the data request.
    std::vector<Row> rows = {
        {"drop", {Rule::onHost(Rule::drop, request)}, {timeoutKey}},
        {"delay below the time-out", {Rule::onHost(Rule::delay, request, timeOut / 4)}, {}},
        {"delay above the time-out",
         {Rule::onHost(Rule::delay, C::RequestSampleData, shortTimeOut * 3)},
         {timeoutKey}},
        {"trickle of raw data",
         {withPieces(Rule::onInstrument(Rule::trickle, raw, timeOut * 4 / 10), 4)},
         {}},
        {"replace by not ready",
         {Rule::onHost(Rule::replace, request, C::Reply29)},
         {"Error_UsbNotReadyToReceiveSample"}},
        {"replace by another reply", {Rule::onHost(Rule::replace, request, C::Reply24)}, {receiveHeader}},
        // A dump of another id can only be a late reply to an earlier request:
        // it is dropped, and the step waits on for its own reply.
        {"replace by another dump", {Rule::onHost(Rule::replace, request, C::EffectDataDump)}, {timeoutKey}},
        {"stray first", {Rule::onHost(Rule::strayFirst, request)}, {receiveHeader}},
        {"corrupt manufacturer",
         {Rule::onInstrument(Rule::corruptManufacturer, header)},
         {receiveHeader, timeoutKey}},
        {"corrupt channel", {Rule::onInstrument(Rule::corruptChannel, header)}, {receiveHeader, timeoutKey}},
        {"corrupt end", {Rule::onInstrument(Rule::corruptMissingEnd, header)}, {receiveHeader, timeoutKey}},
        {"corrupt high bit", {Rule::onInstrument(Rule::corruptHighBit, header)}, {receiveHeader, timeoutKey}},
        // The size grows by 65536 bytes, which never come.
        {"corrupt payload byte",
         {Rule::onInstrument(Rule::corruptPayloadByte, header, 2)},
         {receiveHeader, timeoutKey}},
        {"truncate", {Rule::onInstrument(Rule::truncatePayload, header, 5)}, {receiveHeader}},
        {"raw short", {Rule::onInstrument(Rule::rawShort, raw, 100)}, {timeoutKey}},
        {"stray marker", {Rule::onInstrument(Rule::strayMarker, header)}, {}},
        {"OUT stall",
         {Rule::onHost(Rule::outStall, C::RequestSampleData, shortWriteTimeOut * 20)},
         {"Error_UsbFailedToSendSampleDataRequest"},
         true},
    };
    // Both replies are cut to the same size, so one row covers reassembly of the packeted header
    // and of the raw data.
    for (const int size : {1, 4, 5, 8, 12})
        rows.push_back({"short packets of " + juce::String(size),
                        {Rule::onInstrument(Rule::shortPackets, header, size),
                         Rule::onInstrument(Rule::shortPackets, raw, size)},
                        {}});

    // Passing rows must deliver slot 0's sample exactly, so a lost or doubled piece fails them
    // even when the job itself reports success.
    runRows(
        rows, [](FrameJob& job, Bytes* pcm) { return headerAndDataBody(job, 0, pcm); },
        [this] { return usbtest::toBytes(instrument->getBank(0).samples[0].pcm); });

    // Raw data without its marker is parsed as packets: silence gives nothing to parse.
    runRows({{"no marker", {Rule::onInstrument(Rule::rawNoMarker, raw)}, {timeoutKey}}},
            [](FrameJob& job, Bytes* pcm) { return headerAndDataBody(job, silentSample, pcm); });
}

TEST_F(JobFrameTest, AnOutStallFailsAtTheWriteTimeOut)
{
    // The stall outlasts the write time-out many times: a write that waited
    // for its end would succeed, so the send key shows the time-out ended it.
    useTiming(timeOutTiming);
    // Here the stall hits the job's first request, unlike the table row that stalls the data
    // request, so the key names the header.
    instrument->injectFault(Rule::onHost(Rule::outStall, C::RequestSampleHeader, shortWriteTimeOut * 20));
    EXPECT_EQ(run([](FrameJob& j) { return headerAndDataBody(j, 0); }),
              "Error_UsbFailedToSendSampleHeaderRequest");
}

TEST_F(JobFrameTest, FaultsAgainstTheLeaveStep)
{
    const int leave = C::LeaveBankDumpMode;
    const int result = C::BankDumpModeResult;
    // Of the results tried, 1 and 2 are failures with keys of their own, while 7 passes just as 0
    // does. The trickle's three pieces at 0.6 of a time-out again exceed one time-out in total.
    const std::vector<Row> rows = {
        {"result 0", {Rule::onInstrument(Rule::leaveResult, result, 0)}, {}},
        {"result 7", {Rule::onInstrument(Rule::leaveResult, result, 7)}, {}},
        {"result 1", {Rule::onInstrument(Rule::leaveResult, result, 1)}, {"Error_UsbBankDumpResultAborted"}},
        {"result 2",
         {Rule::onInstrument(Rule::leaveResult, result, 2)},
         {"Error_UsbBankDumpResultNotDumpMode"}},
        {"another reply",
         {Rule::onHost(Rule::replace, leave, C::Reply21)},
         {"Error_UsbFailedToGetBankDumpModeResult"}},
        {"silence", {Rule::onHost(Rule::drop, leave)}, {timeoutKey}},
        {"delay below the time-out", {Rule::onHost(Rule::delay, leave, timeOut / 4)}, {}},
        {"trickle", {withPieces(Rule::onInstrument(Rule::trickle, result, timeOut * 6 / 10), 3)}, {}},
        {"corrupt high bit",
         {Rule::onInstrument(Rule::corruptHighBit, result)},
         {"Error_UsbFailedToGetBankDumpModeResult", timeoutKey}},
        {"OUT stall",
         {Rule::onHost(Rule::outStall, leave, shortWriteTimeOut * 20)},
         {"Error_UsbFailedToSendLeaveBankDump"},
         true},
    };
    runRows(rows, [](FrameJob& job, Bytes*) { return leaveBody(job); });
}

TEST_F(JobFrameTest, WhileCancellingTheLeaveResultIsNotExamined)
{
    // Result 1 ends a job that is not cancelled with the aborted key, as the table for the leave
    // step shows.
    instrument->injectFault(Rule::onInstrument(Rule::leaveResult, C::BankDumpModeResult, 1));
    bool leftQuietly = false;
    // Starts as true so that the false checked below must have been written by run().
    bool result = true;
    const auto key = run(
        [&](FrameJob& job)
        {
            job.beginJob();
            job.runDeviceInquiry();
            // Requesting the bank comes first so that there is a dump session for the leave step
            // to end.
            UsbSessionStep bank;
            bank.request = SysExCommand(C::RequestCurrentBankData);
            bank.awaitedIds = {C::CurrentBankDataDump};
            bank.receiveKey = "Error_UsbFailedToReceiveBankData";
            job.runStep(bank);
            // Cancels after the dump has arrived and before leaving, so the leave message has to
            // go out from a job that is already cancelled.
            job.cancel();
            job.leaveBankDumpMode(false);
            // Reached when leaveBankDumpMode() returns without throwing. The empty key could not
            // show this, because a cancel also clears the key of a thrown failure.
            leftQuietly = true;
            return false;
        },
        &result);
    EXPECT_TRUE(leftQuietly);
    EXPECT_FALSE(result);
    EXPECT_EQ(key, "");
    EXPECT_TRUE(instrument->getWireLog().getExchanges().contains(">LeaveBankDumpMode(v8=1)"))
        << "a cancelled job ends the dump session";
    // -1 stands for no open session: the instrument itself has left the dump, beyond the message
    // being logged.
    EXPECT_EQ(instrument->getDumpSessionBank(), -1);
}

// A multi-bank job cancels its running child before itself: the child may end
// first, and its parent still reads that as a cancel, never as a failure.
TEST_F(JobFrameTest, AChildThatEndsCancelledIsTheParentsCancel)
{
    FrameJob child(
        [](FrameJob& job)
        {
            job.cancel();
            return false;
        });
    // The parent never calls cancel() itself; its empty key comes from how runChild() treats the
    // cancelled child.
    FrameJob parent([&child](FrameJob& job) { return job.runChild(child); });
    EXPECT_FALSE(parent.execute());
    EXPECT_EQ(parent.getErrorMessageKey(), "");

    // The return type is spelled out because a body that just throws would otherwise be deduced as
    // void. This is the counterpart to the cancelled child: a real failure must keep its key on
    // the way up.
    FrameJob failing([](FrameJob&) -> bool { throw Exception("Error_UsbTimeout"); });
    FrameJob failingParent([&failing](FrameJob& job) { return job.runChild(failing); });
    EXPECT_FALSE(failingParent.execute());
    EXPECT_EQ(failingParent.getErrorMessageKey(), "Error_UsbTimeout");
}

// A failure's detail key travels with its key, from a child to its parent, and
// a cancel clears both.
TEST_F(JobFrameTest, AFailuresDetailKeyTravelsWithItsKey)
{
    FrameJob failing([](FrameJob&) -> bool
                     { throw Exception("Error_UsbTimeout", "Error_UsbTimeout_Detail1"); });
    FrameJob parent([&failing](FrameJob& job) { return job.runChild(failing); });
    EXPECT_FALSE(parent.execute());
    EXPECT_EQ(parent.getErrorMessageKey(), "Error_UsbTimeout");
    EXPECT_EQ(parent.getErrorDetailKey(), "Error_UsbTimeout_Detail1");

    // The cancel comes before the throw, so the job has both a cancel and a failure to report, and
    // the cancel wins.
    FrameJob cancelled(
        [](FrameJob& job) -> bool
        {
            job.cancel();
            throw Exception("Error_UsbTimeout", "Error_UsbTimeout_Detail1");
        });
    EXPECT_FALSE(cancelled.execute());
    EXPECT_EQ(cancelled.getErrorMessageKey(), "");
    EXPECT_EQ(cancelled.getErrorDetailKey(), "");
}
