/*
 * Runs whole-bank write and receive jobs against the simulated instrument and checks the messages
 * sent, the outcome and what the editor holds afterwards. A test prepares the current bank,
 * injects fault rules where it wants a failure, runs one job through the fixture and then compares
 * bank images, wire log, notices and counters. Rules stay in force until they are cleared, and the
 * wire log grows until it is cleared, so a test that runs several jobs has to reset both between
 * them.
 */
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/UsbTiming.h"
#include "tests/UsbSession/BankTransferSupport.h"

using namespace transfertest;

namespace
{
/** The current bank with its flag, history and notices, to compare after a failure. */
struct State
{
    // From bankImages(): 2 for the bank, 3 for each of 36 samples and 16 patterns, 126 in all. One
    // changed byte in any of them makes two states unequal.
    std::vector<Bytes> images;
    bool modified = false;
    bool canUndo = false;
    std::array<bool, 36> notices{};
    // Empty and false are different values here, so a notice that goes from unset to false counts
    // as a change.
    std::optional<bool> patternNotice;

    bool operator==(const State& o) const
    {
        return images == o.images && modified == o.modified && canUndo == o.canUndo && notices == o.notices &&
               patternNotice == o.patternNotice;
    }
};

class BankJobs : public BankTransferFixture
{
protected:
    Outcome writeCurrent() { return runJob(std::make_unique<BankWrite>(&currentBank(), -1, false)); }
    Outcome receiveCurrent()
    {
        return runJob(std::make_unique<BankReceive>(&currentBank(), -1, false, false));
    }

    // Copies everything, so the snapshot stays as it was while a job works on the live bank. The
    // values are matched to the fields of State by position; swapping the two flags would still
    // compile.
    State state()
    {
        return {bankImages(currentBank()), dataCenter->isModified(), undo.canUndo(), sampleNotices,
                patternNotice};
    }

    /** The progress values and status texts the job told its own listener. */
    RecordingListener jobEvents;
};
} // namespace

TEST_F(BankJobs, ABankRoundTripsImageByImageInTheDumpOrder)
{
    fillTransferBank(currentBank(), "AB", 1234, 1);
    // Taken before any job runs, because the receive below fills the same bank object that was
    // sent.
    const auto sent = bankImages(currentBank());
    const auto writeItems = bankWriteItems(currentBank());
    const auto receiveItems = bankReceiveItems(currentBank());
    setAllNotices(true);
    EXPECT_EQ(writeCurrent(), (Outcome{true, {}}));
    EXPECT_EQ(hostSide(), ">CurrentBankDataDump " + writeItems + " >LeaveBankDumpMode(v8=1)");
    // All 36 notices must go in a single clearing, not in one for each sample.
    EXPECT_EQ(noticeClears, 1);
    EXPECT_EQ(std::count(sampleNotices.begin(), sampleNotices.end(), true), 0);

    prepareLocalState();
    // Without this the log would still hold the write, and the comparison below expects the
    // receive alone.
    instrument->getWireLog().clear();
    EXPECT_EQ(receiveCurrent(), (Outcome{true, {}}));
    EXPECT_EQ(hostSide(), ">RequestCurrentBankData " + receiveItems + " >LeaveBankDumpMode(v8=1)");
    const auto received = bankImages(currentBank());
    ASSERT_EQ(received.size(), sent.size());
    // The index tells which image failed: 0 is the bank parameters, 1 the effect, 2 + 3 * i to 4 +
    // 3 * i are sample i, and 110 + j is pattern j. Image 8, for instance, is sample 2's
    // parameters.
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(received[i], sent[i]) << "image " << i;
    EXPECT_EQ(currentBank().getBankName(), "AB");
    EXPECT_EQ(currentBank().getBpm(), 1234);

    // Received as a whole: modified, notices cleared, no history, the player reset, message 1.
    EXPECT_TRUE(dataCenter->isModified());
    EXPECT_EQ(std::count(sampleNotices.begin(), sampleNotices.end(), true), 0);
    // An empty optional does not equal false, so this also demands that the pattern notice was
    // given at all.
    EXPECT_EQ(patternNotice, false);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(playerResets, 1);
    EXPECT_EQ(dataChangedMessages, 1);
    expectNoViolations();
}

// Runs one faulty job for each table entry and compares the state before and after. The entries
// reach from a refused first request to a bad answer to the final leave, so a receive may not
// touch the current bank even when all of its data has already arrived.
TEST_F(BankJobs, FailuresLeaveDumpModeOnceAndChangeNothing)
{
    const juce::String leaveWith1 = ">LeaveBankDumpMode(v8=1)";
    struct Case
    {
        const char* name;
        bool write;
        // Needs at least one rule, since the check of the dump session reads the front one. nth()
        // counts from 1 while samples and patterns count from 0: the 6th pattern request is
        // pattern 5, the 4th header dump is sample 3.
        std::vector<Rule> rules;
        // Also selects the timing of the case: the time-out key gives the short one.
        juce::String key;
        /** Samples a write sent whole, whose notices it cleared. */
        int samplesWritten;
    } cases[] = {
        {"bank request not ready",
         false,
         {Rule::onHost(Rule::replace, C::RequestCurrentBankData, C::Reply29)},
         "Error_UsbNotReadyToReceiveBankData",
         0},
        {"a bank block of 2000 bytes",
         false,
         {Rule::onInstrument(Rule::truncatePayload, C::CurrentBankDataDump, 2286)},
         "Error_UsbFailedToReceiveBankData",
         0},
        {"silence at pattern 5",
         false,
         {nth(Rule::onHost(Rule::drop, C::RequestSequenceInfo), 6)},
         "Error_UsbTimeout",
         0},
        {"sample 20's data 100 bytes short",
         false,
         {nth(Rule::onInstrument(Rule::rawShort, C::SampleDataDirect, 100), 3)},
         "Error_UsbTimeout",
         0},
        {"leave result 1 after a receive",
         false,
         {Rule::onInstrument(Rule::leaveResult, C::BankDumpModeResult, 1)},
         "Error_UsbBankDumpResultAborted",
         0},
        {"leave result 2 after a receive",
         false,
         {Rule::onInstrument(Rule::leaveResult, C::BankDumpModeResult, 2)},
         "Error_UsbBankDumpResultNotDumpMode",
         0},
        {"a leave that is never answered",
         false,
         {Rule::onHost(Rule::drop, C::LeaveBankDumpMode)},
         "Error_UsbTimeout",
         0},
        {"bank block write not ready",
         true,
         {Rule::onHost(Rule::replace, C::CurrentBankDataDump, C::Reply29)},
         "Error_UsbNotReadyToSendBankData",
         0},
        {"sample 3's header not ready",
         true,
         {nth(Rule::onHost(Rule::replace, C::SampleHeaderDump, C::Reply28), 4)},
         "Error_UsbNotReadyToSendSample",
         3},
        {"leave result 1 after a write",
         true,
         {Rule::onInstrument(Rule::leaveResult, C::BankDumpModeResult, 1)},
         "Error_UsbBankDumpResultAborted",
         36},
        {"leave result 2 after a write",
         true,
         {Rule::onInstrument(Rule::leaveResult, C::BankDumpModeResult, 2)},
         "Error_UsbBankDumpResultNotDumpMode",
         36},
    };
    auto bank = instrument->getBank(0);
    BankData fixture;
    fillTransferBank(fixture, "FIXTURE", 1000, 3);
    for (const auto& c : cases)
    {
        useTiming(c.key == "Error_UsbTimeout" ? timeOutTiming : testTiming);
        prepareLocalState();
        // Taken after the local state is prepared and before the faulty job starts, so that any
        // difference found later comes from the job.
        const auto before = state();
        instrument->getWireLog().clear();
        for (const auto& rule : c.rules)
            instrument->injectFault(rule);
        const auto outcome = c.write ? writeCurrent() : receiveCurrent();
        EXPECT_EQ(outcome, (Outcome{false, c.key})) << c.name;
        // Together with the two checks below: one leave, with v8=1, as the last thing the host
        // sends, even when the instrument refused the very first request.
        EXPECT_EQ(count(leaveWith1), 1) << c.name;
        EXPECT_EQ(count(">LeaveBankDumpMode(v8=0)"), 0) << c.name;
        EXPECT_TRUE(hostSide().endsWith(leaveWith1)) << c.name;
        // A write clears the notices of the samples it sent whole, and no others.
        auto expected = before;
        // With samplesWritten 3 the notices 0, 1 and 2 go and 3 to 35 must stay; with 36 all go,
        // although the job as a whole failed.
        for (int i = 0; i < c.samplesWritten; ++i)
            expected.notices[static_cast<size_t>(i)] = false;
        EXPECT_TRUE(state() == expected) << c.name;
        // A dropped leave never reaches the instrument, which then cannot close its session, so
        // cases that begin with a drop rule are left out.
        if (c.rules.front().kind != Rule::drop)
        {
            EXPECT_EQ(instrument->getDumpSessionBank(), -1) << c.name;
        }
        // A rule left in place could strike the job of the next case.
        instrument->clearFaults();
    }
    EXPECT_EQ(playerResets, 0);
    EXPECT_EQ(dataChangedMessages, 0);
}

TEST_F(BankJobs, AnOversizeBankSendsNothing)
{
    // 0xEA0000 / 36 / 4 is 106496, and 8192 more makes 114688. Times 4 and 36 that is 16515072,
    // above the 15335424 of 0xEA0000.
    for (int i = 0; i < 36; ++i)
        banktest::fillSample(*currentBank().getSampleData(i), 2, 0xEA0000 / 36 / 4 + 8192, 48000.0, i);
    EXPECT_EQ(writeCurrent(), (Outcome{false, "Error_UsbFailedIllegalBankDataSize"}));
    // The log must be quite empty, without even a leave: the size is checked before the job sends
    // its first message.
    EXPECT_EQ(instrument->getWireLog().getExchanges(), "");
}

TEST_F(BankJobs, ProgressFollowsTheItems)
{
    fillTransferBank(currentBank(), "PROGRESS", 1000, 5);
    // Built here and not through writeCurrent(), because the listener has to be attached before
    // the job is handed over and run.
    auto write = std::make_unique<BankWrite>(&currentBank(), -1, false);
    write->addListener(&jobEvents);
    EXPECT_EQ(runJob(std::move(write)), (Outcome{true, {}}));

    // Exactly 0.8 between the 36th sample and the first pattern.
    const auto events = jobEvents.events();
    const auto firstPattern = std::find_if(events.begin(), events.end(),
                                           [](const RecordingListener::Event& e)
                                           { return e.kind == 't' && e.text.contains("Sequence_Pre1C"); });
    // Without this pattern text every event would count as coming before it, and the 0.8 check
    // would look at the wrong value.
    ASSERT_NE(firstPattern, events.end());
    // Below any real progress, so the first event passes the comparison; if no progress is
    // reported at all, the checks at the end fail.
    double before = -1.0;
    double last = -1.0;
    for (auto it = events.begin(); it != events.end(); ++it)
    {
        if (it->kind != 'p')
            continue;
        // Progress may stand still but never go back.
        EXPECT_GE(it->progress, last);
        last = it->progress;
        // Keeps the last progress value reported before the first pattern's text.
        if (it < firstPattern)
            before = it->progress;
    }
    EXPECT_EQ(before, 0.8);
    EXPECT_EQ(last, 1.0);
}

// Each case runs two receives in a row. The first meets a reply that is late or belongs to an
// earlier job and may fail only where the table says so; the second starts at once and must bring
// the exact bank.
TEST_F(BankJobs, ALateReplyCostsOneJobAndNeverTheNext)
{
    BankData fixture;
    fillTransferBank(fixture, "EXACT", 1500, 5);
    const int bank = instrument->getCurrentBank();
    instrument->setBank(bank, instrumentBankOf(fixture));
    // Read back from the instrument, so the received bank is compared with what the instrument
    // really holds.
    const auto expected = bankImages(instrument->getBank(bank));

    // Sample 2's header as the instrument sends it: what a late reply to the
    // third header request of an earlier receive looks like.
    SysExCommand lateHeader(C::SampleHeaderDump, instrumentBankOf(fixture).samples[2].header);
    lateHeader.setParameter(SysExCommand::Sample, 2);
    lateHeader.setParameter(SysExCommand::Flag, 1);
    juce::MemoryBlock lateWire;
    lateHeader.getSysExData(lateWire, true);
    const auto stray = [&lateWire](Rule rule)
    {
        rule.message = lateWire;
        return rule;
    };

    // The receive that times out runs at short time-outs; the next one, which
    // must succeed, at the production ones.
    const int timeOut = timeOutTiming.scaledTimeOut(UsbTiming::jobTimeOutMs);
    struct Case
    {
        const char* name;
        std::vector<Rule> rules;
        Outcome first; // the receive with the late reply; the next one starts at once
    };
    // In the last case the request for sample 3's header, the 4th, is answered first with sample
    // 2's. The stray is of the awaited kind, and its sample number gives it away.
    const Case cases[] = {
        {"the third header reply at three times the time-out",
         {nth(Rule::onInstrument(Rule::delay, C::SampleHeaderDump, 3 * timeOut), 3)},
         {false, "Error_UsbTimeout"}},
        {"a header reply of an earlier job in the middle of the inquiry",
         {stray(Rule::onHost(Rule::strayFirst, C::DeviceInquiryRequest))},
         {true, {}}},
        {"sample 2's header reply before sample 3's",
         {stray(nth(Rule::onHost(Rule::strayFirst, C::RequestSampleHeader), 4))},
         {true, {}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first receive gets short time-outs only where it is meant to fail; the others could
        // otherwise time out on a slow machine.
        useTiming(c.first.result ? testTiming : timeOutTiming);
        prepareLocalState();
        for (const auto& rule : c.rules)
            instrument->injectFault(rule);
        EXPECT_EQ(receiveCurrent(), c.first);
        if (c.first.result)
        {
            // Success alone is not enough: a stray header taken for the awaited one would show up
            // here as a wrong image.
            EXPECT_EQ(bankImages(currentBank()), expected);
        }
        instrument->clearFaults();
        useTiming(testTiming);

        prepareLocalState();
        EXPECT_EQ(receiveCurrent(), (Outcome{true, {}}));
        EXPECT_EQ(bankImages(currentBank()), expected);
        EXPECT_EQ(currentBank().getBankName(), "EXACT");
    }
}
