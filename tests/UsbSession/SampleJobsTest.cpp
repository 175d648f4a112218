/*
 * Tests the jobs that write a sample to the simulated instrument and receive one from it: which
 * steps each target sends, what each reply leads to and how a broken transfer ends. Samples of
 * both sides are turned into Images to be compared. SampleReceiveInternal fills a sample of the
 * caller without side effects, whereas SampleReceive puts the result into the current bank as an
 * undoable step, together with notice and modified flag. The last test follows a state that
 * outlives a job: after raw data broke off, time-outs carry a hint until a replug or a successful
 * job.
 */
#include "common/DataCenter/SampleData.h"
#include "common/UsbSession/SampleReceive.h"
#include "common/UsbSession/SampleReceiveInternal.h"
#include "common/UsbSession/SampleWrite.h"
#include "tests/DataCenter/BankTestSupport.h"
#include "tests/UsbSession/TransferTestSupport.h"

using namespace transfertest;

namespace
{
/** The three images of a sample, as the instrument holds them. */
struct Images
{
    Bytes parameters;
    Bytes header;
    Bytes pcm;

    // All three parts must match, so a job that left out or mixed up one step is caught by a
    // single comparison.
    bool operator==(const Images& o) const
    {
        return parameters == o.parameters && header == o.header && pcm == o.pcm;
    }
};

Images imagesOf(const SampleData& sample)
{
    Images images;
    const auto p = sample.getPackedSampleParameter();
    const auto h = sample.getPackedSampleHeader();
    images.parameters.assign(p.bytes.begin(), p.bytes.end());
    images.header.assign(h.bytes.begin(), h.bytes.end());
    // The buffer needs its full size before the copy into it; an empty sample has size 0 and gives
    // an empty pcm.
    images.pcm.resize(static_cast<size_t>(sample.getPackedSampleDataSize()));
    sample.getPackedSampleData(images.pcm.data(), static_cast<int>(images.pcm.size()));
    return images;
}

Images imagesOf(const SimulatedInstrument::SampleSlot& slot)
{
    return {toBytes(slot.parameters), toBytes(slot.header), toBytes(slot.pcm)};
}

/** A sample slot of the instrument whose header announces size bytes. */
void announce(SimulatedInstrument& instrument, int sample, juce::uint32 size)
{
    // Works on a copy of bank 0 that takes effect only through setBank below. The raw data stay as
    // they were, so the header can announce a size that the slot does not hold.
    auto bank = instrument.getBank(0);
    auto& header = bank.samples[static_cast<size_t>(sample)].header;
    header.setSize(8, true);
    // The lowest byte comes first: 0xEA0001 is stored as 01 00 EA 00 in bytes 0 to 3.
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    instrument.setBank(0, bank);
}

/** Cancels a session as it starts, before any of its steps. */
struct CancelAtStart : UsbSessionListener
{
    void sessionAboutToStart(UsbSession* session) override { session->cancel(); }
};

class SampleJobs : public TransferFixture
{
protected:
    Outcome write(SampleData& sample, int number, SampleWrite::Target target)
    {
        return runJob(std::make_unique<SampleWrite>(&sample, number, target));
    }
};
} // namespace

TEST_F(SampleJobs, WritesTheStepsOfItsTarget)
{
    SampleData empty;
    SampleData audio;
    // One channel of 1000 frames at 2 bytes each gives the raw(2000) below; the empty sample has
    // no raw step at all.
    banktest::fillSample(audio, 1, 1000, 48000.0, 5);
    struct Case
    {
        SampleData* sample;
        SampleWrite::Target target;
        const char* wire;
    } cases[] = {
        {&empty, SampleWrite::headerAndData, ">SampleHeaderDump(s3)"},
        {&empty, SampleWrite::headerDataAndParameter, ">SampleHeaderDump(s3) >SampleParameterDump(s3)"},
        {&empty, SampleWrite::parameterOnly, ">SampleParameterDump(s3)"},
        {&audio, SampleWrite::headerAndData, ">SampleHeaderDump(s3) >raw(2000)"},
        {&audio, SampleWrite::parameterOnly, ">SampleParameterDump(s3)"},
        {&audio, SampleWrite::headerDataAndParameter,
         ">SampleHeaderDump(s3) >raw(2000) >SampleParameterDump(s3)"},
    };
    for (const auto& c : cases)
    {
        instrument->getWireLog().clear();
        // Slot 3 is the one written and slot 4 a neighbour: the job must clear the first notice
        // and leave the second.
        sampleNotices[3] = true;
        sampleNotices[4] = true;
        EXPECT_EQ(write(*c.sample, 3, c.target), (Outcome{true, {}})) << c.wire;
        EXPECT_EQ(hostSide(), c.wire);
        EXPECT_FALSE(sampleNotices[3]) << c.wire;
        EXPECT_TRUE(sampleNotices[4]) << c.wire;
    }
    // Holds after the loop because the last case sends header, data and parameters of audio; a
    // case with the empty sample added behind it would break this check.
    EXPECT_EQ(imagesOf(instrument->getBank(0).samples[3]), imagesOf(audio));
    expectNoViolations();
}

TEST_F(SampleJobs, WriteRepliesGiveTheirKeys)
{
    SampleData empty;
    SampleData audio;
    banktest::fillSample(audio, 2, 300, 24000.0, 9);
    const juce::String ok;
    struct Case
    {
        int hostId;
        // The same reply counts differently from step to step: Reply21 is an error after the
        // header but a success after the data or the parameters.
        int reply;
        // Cases on the raw data need audio, as an empty sample never gets to SampleDataDirect.
        SampleData* sample;
        SampleWrite::Target target;
        juce::String key;
    } cases[] = {
        {C::SampleHeaderDump, C::Reply28, &empty, SampleWrite::headerAndData,
         "Error_UsbNotReadyToSendSample"},
        {C::SampleHeaderDump, C::Reply29, &empty, SampleWrite::headerAndData,
         "Error_UsbNotReadyToSendSample"},
        {C::SampleHeaderDump, C::Reply23, &empty, SampleWrite::headerAndData, ok},
        {C::SampleHeaderDump, C::Reply27, &empty, SampleWrite::headerAndData, ok},
        {C::SampleHeaderDump, C::Reply21, &empty, SampleWrite::headerAndData,
         "Error_UsbFailedToReceiveSampleHeaderReply"},
        {C::SampleDataDirect, C::Reply22, &audio, SampleWrite::headerAndData,
         "Error_UsbFailedToReceiveSampleDataReply"},
        {C::SampleDataDirect, C::Reply24, &audio, SampleWrite::headerAndData,
         "Error_UsbFailedToReceiveSampleDataReply"},
        {C::SampleDataDirect, C::Reply21, &audio, SampleWrite::headerAndData, ok},
        {C::SampleDataDirect, C::Reply23, &audio, SampleWrite::headerAndData, ok},
        {C::SampleParameterDump, C::Reply22, &empty, SampleWrite::parameterOnly,
         "Error_UsbFailedToReceiveSampleParameterReply"},
        {C::SampleParameterDump, C::Reply24, &empty, SampleWrite::parameterOnly,
         "Error_UsbFailedToReceiveSampleParameterReply"},
        {C::SampleParameterDump, C::Reply21, &empty, SampleWrite::parameterOnly, ok},
        {C::SampleParameterDump, C::Reply23, &empty, SampleWrite::parameterOnly, ok},
    };
    for (const auto& c : cases)
    {
        instrument->injectFault(Rule::onHost(Rule::replace, c.hostId, c.reply));
        sampleNotices[6] = true;
        const auto outcome = write(*c.sample, 6, c.target);
        const auto what = C::getCommandName(c.hostId) + " answered " + C::getCommandName(c.reply);
        EXPECT_EQ(outcome, (Outcome{c.key.isEmpty(), c.key})) << what;
        // A failed write leaves the notice as it was.
        EXPECT_EQ(sampleNotices[6], c.key.isNotEmpty()) << what;
        instrument->clearFaults();
    }
}

TEST_F(SampleJobs, ReceiveRequestsFollowTheHeaderAndTheTarget)
{
    // Slot 7 announces 0 bytes, which ends the receive after the header even though its case asks
    // for data and parameters too.
    announce(*instrument, 7, 0);
    SampleData target;
    struct Case
    {
        int sample;
        SampleReceiveInternal::Target target;
        const char* wire;
    } cases[] = {
        {0, SampleReceiveInternal::headerAndData, ">RequestSampleHeader(s0) >RequestSampleData"},
        {0, SampleReceiveInternal::headerAndParameter,
         ">RequestSampleHeader(s0) >RequestSampleParameter(s0)"},
        {0, SampleReceiveInternal::headerDataAndParameter,
         ">RequestSampleHeader(s0) >RequestSampleData >RequestSampleParameter(s0)"},
        {7, SampleReceiveInternal::headerDataAndParameter, ">RequestSampleHeader(s7)"},
    };
    for (const auto& c : cases)
    {
        instrument->getWireLog().clear();
        // Refilled for each case, so that content left over from before the receive shows up in
        // the comparisons.
        banktest::fillSample(target, 2, 50, 12000.0, 1);
        EXPECT_EQ(runJob(std::make_unique<SampleReceiveInternal>(&target, c.sample, c.target)),
                  (Outcome{true, {}}))
            << c.wire;
        EXPECT_EQ(hostSide(), c.wire);
        const auto slot = imagesOf(instrument->getBank(0).samples[static_cast<size_t>(c.sample)]);
        const auto got = imagesOf(target);
        if (c.target == SampleReceiveInternal::headerAndParameter)
        {
            // The parameters alone leave the sample empty, with the received name.
            EXPECT_TRUE(got.pcm.empty()) << c.wire;
            EXPECT_EQ(Bytes(got.parameters.begin(), got.parameters.begin() + 8),
                      Bytes(slot.parameters.begin(), slot.parameters.begin() + 8));
            continue;
        }
        EXPECT_EQ(got.header, slot.header) << c.wire;
        EXPECT_EQ(got.pcm, slot.pcm) << c.wire;
        if (c.target != SampleReceiveInternal::headerAndData)
        {
            // For slot 7 no parameters were requested, so there the target must end up with the
            // same ones that the untouched slot holds.
            EXPECT_EQ(got.parameters, slot.parameters) << c.wire;
        }
    }
    // The working sample is the caller's: no notice, message or player reset of its own.
    EXPECT_EQ(dataChangedMessages, 0);
    EXPECT_EQ(playerResets, 0);
    EXPECT_TRUE(sampleChanged.empty());
    expectNoViolations();
}

TEST_F(SampleJobs, ReceiveRepliesAndUnsafeInputGiveTheirKeys)
{
    const juce::String header = "Error_UsbFailedToReceiveSampleHeader";
    const juce::String data = "Error_UsbFailedToReceiveSampleData";
    struct Case
    {
        const char* name;
        std::vector<Rule> rules;
        // 0 leaves the header in the slot alone; it does not announce an empty sample.
        juce::uint32 announced;
        juce::String key;
    } cases[] = {
        {"header request not ready",
         {Rule::onHost(Rule::replace, C::RequestSampleHeader, C::Reply29)},
         0,
         "Error_UsbNotReadyToReceiveSample"},
        {"data request answered Reply24",
         {Rule::onHost(Rule::replace, C::RequestSampleData, C::Reply24)},
         0,
         data},
        {"data request answered Reply26",
         {Rule::onHost(Rule::replace, C::RequestSampleData, C::Reply26)},
         0,
         data},
        // Taken for a late reply to an earlier header request, and dropped.
        {"data request answered by a dump",
         {Rule::onHost(Rule::replace, C::RequestSampleData, C::SampleHeaderDump)},
         0,
         "Error_UsbTimeout"},
        {"header of 5 bytes", {Rule::onInstrument(Rule::truncatePayload, C::SampleHeaderDump, 5)}, 0, header},
        {"parameters of 40 bytes",
         {Rule::onInstrument(Rule::truncatePayload, C::SampleParameterDump, 40)},
         0,
         "Error_UsbFailedToReceiveSampleParameter"},
        {"raw data 100 bytes short, then silence",
         {Rule::onInstrument(Rule::rawShort, C::SampleDataDirect, 100)},
         0,
         "Error_UsbTimeout"},
        {"a header announcing more than the sample memory", {}, 0xEA0001, header},
        {"a header announcing 4 GB", {}, 0xFFFFFFFF, header},
    };
    for (const auto& c : cases)
    {
        useTiming(c.key == "Error_UsbTimeout" ? timeOutTiming : testTiming);
        for (const auto& rule : c.rules)
            instrument->injectFault(rule);
        // Changes slot 0 of the instrument itself instead of adding a rule, so the cases that need
        // its real header have to come first. As a signed 32-bit value 0xFFFFFFFF would be -1 and
        // slip under an upper limit, so the size must not be narrowed before it is checked.
        if (c.announced > 0)
            announce(*instrument, 0, c.announced);
        SampleData target;
        // Asks for all three steps, so that each rule meets the message it is meant for.
        EXPECT_EQ(runJob(std::make_unique<SampleReceiveInternal>(
                      &target, 0, SampleReceiveInternal::headerDataAndParameter)),
                  (Outcome{false, c.key}))
            << c.name;
        instrument->clearFaults();
    }
}

TEST_F(SampleJobs, RoundTripsAndReceivesAsOneUndoableStep)
{
    SampleData mono;
    banktest::fillSample(mono, 1, 1000, 48000.0, 3);
    mono.setParameter(SampleData::kLevel, 77);
    SampleData stereo;
    banktest::fillSample(stereo, 2, 777, 6000.0, 4);
    stereo.setParameter(SampleData::kLoop, 0);
    int number = 4;
    for (auto* sample : {&mono, &stereo})
    {
        EXPECT_EQ(write(*sample, number, SampleWrite::headerDataAndParameter), (Outcome{true, {}}));
        // Mono uses slot 4 and stereo slot 5. The bank's own sample is recorded before the
        // receive, since this is what the undo has to restore.
        const auto before = imagesOf(*currentBank().getSampleData(number));
        dataCenter->setModified(false);
        // Raised so that both directions can be seen: the receive clears the notice, and the undo
        // has to raise it again while it takes the modified flag back to false.
        sampleNotices[static_cast<size_t>(number)] = true;
        EXPECT_EQ(runJob(std::make_unique<SampleReceive>(number)), (Outcome{true, {}}));

        EXPECT_EQ(imagesOf(*currentBank().getSampleData(number)), imagesOf(*sample));
        EXPECT_TRUE(dataCenter->isModified());
        EXPECT_FALSE(sampleNotices[static_cast<size_t>(number)]);
        EXPECT_EQ(undo.getUndoDescription(), "ReceiveSample");
        EXPECT_EQ(sampleChanged.back(), number);

        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(imagesOf(*currentBank().getSampleData(number)), before);
        EXPECT_FALSE(dataCenter->isModified());
        EXPECT_TRUE(sampleNotices[static_cast<size_t>(number)]);
        ++number;
    }
    expectNoViolations();
}

TEST_F(SampleJobs, AnEmptyHeaderIsStillReceivedAsASample)
{
    announce(*instrument, 2, 0);
    // The bank's slot starts with 100 frames. The empty sample replaces them and still leaves an
    // undo step, just as a sample with data does.
    banktest::fillSample(*currentBank().getSampleData(2), 1, 100, 48000.0, 2);
    EXPECT_EQ(runJob(std::make_unique<SampleReceive>(2)), (Outcome{true, {}}));
    EXPECT_EQ(hostSide(), ">RequestSampleHeader(s2)");
    EXPECT_EQ(currentBank().getSampleData(2)->getPackedSampleDataSize(), 0);
    EXPECT_EQ(undo.getUndoDescription(), "ReceiveSample");
}

TEST_F(SampleJobs, AFailedReceiveChangesNothing)
{
    banktest::fillSample(*currentBank().getSampleData(0), 1, 100, 48000.0, 2);
    const auto before = imagesOf(*currentBank().getSampleData(0));
    useTiming(timeOutTiming);
    // The parameters are the last of the three steps. Header and data have arrived by then, yet
    // nothing of them may reach the bank.
    instrument->injectFault(Rule::onHost(Rule::drop, C::RequestSampleParameter));
    EXPECT_EQ(runJob(std::make_unique<SampleReceive>(0)), (Outcome{false, "Error_UsbTimeout"}));
    EXPECT_EQ(imagesOf(*currentBank().getSampleData(0)), before);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(dataCenter->isModified());
    EXPECT_EQ(dataChangedMessages, 0);
}

// A write that breaks inside the raw data leaves the instrument waiting for the
// rest: the failure says so, and so does each later time-out, until the
// instrument is plugged in again or a job succeeds.
TEST_F(SampleJobs, AWriteBrokenInsideTheRawDataTellsThatTheInstrumentMayWait)
{
    useTiming(timeOutTiming);
    const juce::String hint = UsbSessionManager::rawDataWaitDetailKey;
    // Twenty times the scaled write time-out, so the write gives up long before the instrument
    // would take data again.
    const int longNak = timeOutTiming.scaledTimeOut(UsbTiming::writeTimeOutMs) * 20;
    SampleData sample;
    // Two channels of 20000 frames at 2 bytes make 80000 bytes, so a halt at 20000 falls inside
    // the data.
    banktest::fillSample(sample, 2, 20000, 48000.0, 1);
    SampleData parameters;
    CancelAtStart cancelAtStart;
    // The manager has to be told after each change: the first call lets it notice the loss, the
    // second lets it open the port again. A failing ASSERT leaves only the lambda, not the test.
    const auto replug = [&]
    {
        instrument->setUnplugged(true);
        manager->deviceChanged();
        instrument->setUnplugged(false);
        manager->deviceChanged();
        ASSERT_TRUE(manager->isUsbPortOpen());
    };

    const struct
    {
        const char* name;
        Rule rule;
        bool cancel;
    } cases[] = {
        {"a stall inside the data", Rule::onHost(Rule::outHalt, C::SampleDataDirect, 20000), false},
        {"a long NAK", Rule::onHost(Rule::outStall, C::SampleDataDirect, longNak), false},
        {"a cancel before the data go out", Rule::onHost(Rule::outStall, C::SampleDataDirect, longNak), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        instrument->injectFault(c.rule);
        Outcome broken;
        if (c.cancel)
        {
            // Cancelled as it starts, the single write goes on and breaks all the same.
            listener.clear();
            // Started by hand instead of through runJob, because the job itself is asked for
            // shouldCancel after its end. Clearing the listener first keeps ended() from seeing an
            // earlier session.
            auto job = std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData);
            // Taken before the move and read after the session has ended, which relies on the
            // manager still holding the job at that point.
            auto* raw = job.get();
            raw->addListener(&cancelAtStart);
            ASSERT_TRUE(manager->startSession(std::move(job)));
            ASSERT_TRUE(pumpUntil([&] { return listener.ended(); }));
            EXPECT_TRUE(raw->shouldCancel());
            broken = {listener.events().back().result, raw->getErrorMessageKey(), raw->getErrorDetailKey()};
        }
        else
        {
            broken = write(sample, 1, SampleWrite::headerAndData);
        }
        // The cancelled job has no error key, but it carries the hint like the others, because the
        // announced data did not all arrive.
        EXPECT_EQ(broken, (Outcome{false, c.cancel ? "" : "Error_UsbFailedToSendSampleData", hint}));
        EXPECT_TRUE(manager->mayInstrumentWaitForData());

        // The instrument takes the next requests as its data and answers none.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(write(parameters, 1, SampleWrite::parameterOnly),
                      (Outcome{false, "Error_UsbTimeout", hint}));

        // Plugged in again it waits for nothing: a time-out is only a time-out.
        replug();
        EXPECT_FALSE(manager->mayInstrumentWaitForData());
        // The inquiry goes out ahead of the parameter dump, so this time-out happens with no raw
        // data pending and the detail stays empty.
        instrument->injectFault(Rule::onHost(Rule::drop, C::DeviceInquiryRequest));
        EXPECT_EQ(write(parameters, 1, SampleWrite::parameterOnly), (Outcome{false, "Error_UsbTimeout"}));
        // The same sample now goes through whole, which shows that the instrument has given up its
        // old wait.
        EXPECT_EQ(write(sample, 1, SampleWrite::headerAndData), (Outcome{true, {}}));
    }

    // A job that succeeds ends the hint as well.
    instrument->injectFault(Rule::onHost(Rule::outHalt, C::SampleDataDirect, 100));
    EXPECT_EQ(write(sample, 1, SampleWrite::headerAndData),
              (Outcome{false, "Error_UsbFailedToSendSampleData", hint}));
    // The body sends nothing of its own and returns true; this success alone is enough to end the
    // hint.
    EXPECT_EQ(run([](FrameJob&) { return true; }), "");
    EXPECT_FALSE(manager->mayInstrumentWaitForData());
    // The success ended only the manager's hint. The data halted above were never completed, so
    // the replug takes the instrument out of its wait, as it does in each case of the loop.
    replug();
}
