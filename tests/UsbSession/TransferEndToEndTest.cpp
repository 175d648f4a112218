
/*
 * Runs whole transfer jobs through the session manager against the simulated instrument and cuts
 * them short, by a cancel or by an unplug, to check what the local data, the notices and the wire
 * log look like afterwards. Each test prepares local and remote data, injects a fault that stops
 * the transfer at a chosen message, and runs the job with cancelAt or runJob. The fault has to be
 * in place before the job starts, as it decides where the job is held. Images of a bank taken
 * before the job are then compared with images taken after it.
 */
#include "common/Base/MessageIds.h"
#include "common/DataCenter/BankSet.h"
#include "common/UsbSession/AllBankReceive.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/SampleWrite.h"
#include "common/UsbSession/SequenceSetWrite.h"
#include "tests/UsbSession/BankTransferSupport.h"

using namespace transfertest;

namespace
{
/** Jobs started through the manager and cancelled, or cut off, while they run. */
class TransferEndToEnd : public BankTransferFixture
{
protected:
    /** Starts the job, waits until the host has sent what contains text, cancels
        through the manager and waits for the relayed end. The tests drop the
        answer to the next message, so that the job still waits when the
        cancel comes, however slow the machine. */
    Outcome cancelAt(std::unique_ptr<UsbSession> job, const juce::String& text)
    {
        // Events of an earlier job would make ended() true too soon. The raw pointer is taken
        // before the move, because the error key is read from the job after its end.
        listener.clear();
        auto* raw = job.get();
        if (!manager->startSession(std::move(job)))
            return {false, "not started"};
        // Cancelling before this text is on the wire would test an earlier point of the transfer.
        // The check is not fatal, so the cancel below still runs when the text never comes.
        EXPECT_TRUE(pumpUntil([&] { return instrument->getWireLog().getExchanges().contains(text); }))
            << text;
        manager->cancel(69000);
        EXPECT_TRUE(pumpUntil([&] { return listener.ended(); }));
        pumpPending();
        const auto events = listener.events();
        // The detail key is left empty, so a comparison with an Outcome from here checks the
        // result and the main key. With no events the result is false and back() is not called.
        return {!events.empty() && events.back().result, raw->getErrorMessageKey()};
    }

    /** Every sample holds audio, so that each has raw data on the wire. */
    static void fillEverySample(BankData& bank)
    {
        // The arguments differ for each slot: the second alternates between 1 and 2, the third
        // runs from 300 to 335.
        for (int i = 0; i < 36; ++i)
            banktest::fillSample(*bank.getSampleData(i), 1 + i % 2, 300 + i, 24000.0, i);
    }
};
} // namespace

TEST_F(TransferEndToEnd, ACancelledBankReceiveAppliesNothing)
{
    BankData remote;
    fillEverySample(remote);
    instrument->setBank(0, instrumentBankOf(remote));
    prepareLocalState();
    // Taken after the local state is prepared and before the job starts, so any change found later
    // was made by the job.
    const auto images = bankImages(currentBank());
    // Sample 20's data never come: the job waits for them (up to the
    // production time-out) until the cancel lands.
    instrument->injectFault(nth(Rule::onHost(Rule::drop, C::RequestSampleData), 21));

    // Rules count messages from 1 and samples count from 0, so the 21st data request is the one
    // for s20.
    EXPECT_EQ(
        cancelAt(std::make_unique<BankReceive>(&currentBank(), -1, false, false), "RequestSampleHeader(s20)"),
        (Outcome{false, {}}));
    // Nothing of sample 21 is asked for after the cancel, yet the job still takes the instrument
    // out of dump mode, once and as its last message.
    EXPECT_FALSE(hostSide().contains("(s21)"));
    EXPECT_EQ(count(">LeaveBankDumpMode(v8=1)"), 1);
    EXPECT_TRUE(hostSide().endsWith(">LeaveBankDumpMode(v8=1)"));
    EXPECT_EQ(bankImages(currentBank()), images);
    // A receive that applied its data would have touched these. The modified flag, the undo
    // history and all 36 sample notices must stand as they were before the job.
    EXPECT_TRUE(dataCenter->isModified());
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(std::count(sampleNotices.begin(), sampleNotices.end(), true), 36);
    EXPECT_EQ(patternNotice, true);
    EXPECT_EQ(playerResets, 0);
    EXPECT_EQ(dataChangedMessages, 0);
    expectNoViolations();
}

TEST_F(TransferEndToEnd, ACancelledAllBankReceiveKeepsTheBanksBeforeIt)
{
    BankData slot;
    fillTransferBank(slot, "SLOT", 800, 4);
    // Bank 3 is the one the cancel interrupts, so it gets known content first, to show that a
    // partly received bank is not stored.
    ASSERT_TRUE(dataCenter->getAllData()->getBankSet()->storeBankDataTo(&slot, 3));
    const auto slot3 = bankImages(slot);
    for (int bank = 0; bank < 8; ++bank)
    {
        BankData remote;
        fillTransferBank(remote, "REMOTE" + juce::String(bank), 1000, bank);
        instrument->setBank(bank, instrumentBankOf(remote));
    }
    // Banks 0 to 2 take 3 * 36 = 108 header requests, so number 113 is the fifth of bank 3, the
    // one for sample 4.
    instrument->injectFault(nth(Rule::onHost(Rule::drop, C::RequestSampleHeader), 3 * 36 + 5));
    BroadcastRecorder recorder;

    EXPECT_EQ(cancelAt(std::make_unique<AllBankReceive>(dataCenter->getAllData()), "RequestBankData(b3)"),
              (Outcome{false, {}}));
    auto& bankSet = *dataCenter->getAllData()->getBankSet();
    for (int bank = 0; bank < 3; ++bank)
    {
        BankData stored;
        ASSERT_TRUE(bankSet.loadBankDataFrom(&stored, bank));
        EXPECT_EQ(bankImages(stored), bankImages(instrument->getBank(bank))) << bank;
    }
    BankData stored;
    ASSERT_TRUE(bankSet.loadBankDataFrom(&stored, 3));
    EXPECT_EQ(bankImages(stored), slot3);
    EXPECT_FALSE(hostSide().contains("RequestGlobalData"));
    EXPECT_TRUE(hostSide().endsWith(">LeaveBankDumpMode(v8=1)"));
    EXPECT_EQ(instrument->getDumpSessionBank(), -1);
    // The broadcast arrives through the message loop, so it is pumped for. The assertion also
    // keeps back() from being called on an empty list.
    ASSERT_TRUE(pumpUntil([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages.back(), std::make_pair(static_cast<int>(MessageAllBanksReceived), 0));
    expectNoViolations();
}

TEST_F(TransferEndToEnd, CancelledWritesKeepTheNoticesOfWhatWasNotWritten)
{
    fillTransferBank(currentBank(), "WRITE", 1000, 2);
    setAllNotices(true);
    // The third dump is that of sequence q2, as sequences count from 0 too.
    instrument->injectFault(nth(Rule::onHost(Rule::drop, C::SequenceInfoDump), 3));
    EXPECT_EQ(cancelAt(std::make_unique<BankWrite>(&currentBank(), -1, false), "SequenceInfoDump(q2"),
              (Outcome{false, {}}));
    // The samples went out before the sequences, so their notices are off. With noticeClears still
    // 0 they were turned off one by one and not by the call that clears them all, which would have
    // taken the pattern notice as well.
    EXPECT_EQ(std::count(sampleNotices.begin(), sampleNotices.end(), true), 0);
    EXPECT_EQ(patternNotice, true);
    EXPECT_EQ(noticeClears, 0);
    EXPECT_FALSE(hostSide().contains("(q3"));
    EXPECT_TRUE(hostSide().endsWith(">LeaveBankDumpMode(v8=1)"));

    // The log still holds the first job's q2 message, which would satisfy the wait in cancelAt
    // before the second job got there.
    instrument->getWireLog().clear();
    instrument->injectFault(nth(Rule::onHost(Rule::drop, C::SequenceInfoDump), 3));
    EXPECT_EQ(
        cancelAt(std::make_unique<SequenceSetWrite>(currentBank().getSequenceSet()), "SequenceInfoDump(q2"),
        (Outcome{false, {}}));
    EXPECT_EQ(patternNotice, true);
    EXPECT_FALSE(hostSide().contains("(q3"));
    expectNoViolations();
}

TEST_F(TransferEndToEnd, AnUnplugEndsTheJobAtOnceAndAReplugWorksFirstTime)
{
    restartHearingPlugging();
    // The port is opened before the recorder exists, so the first message expected below is the
    // one for the unplug.
    ASSERT_TRUE(manager->openUsbPort());
    BroadcastRecorder recorder;

    BankData remote;
    fillEverySample(remote);
    instrument->setBank(0, instrumentBankOf(remote));
    prepareLocalState();
    const auto images = bankImages(currentBank());
    // Cut off in the middle of sample 5's raw data.
    instrument->injectFault(nth(Rule::onInstrument(Rule::unplugAtByte, C::SampleDataDirect, 64 + 200), 6));
    EXPECT_EQ(runJob(std::make_unique<BankReceive>(&currentBank(), -1, false, false)),
              (Outcome{false, "Error_UsbTimeout", UsbSessionManager::disconnectedDetailKey}));
    // A small bound on reads that found no device shows that the job ended at once and did not go
    // on reading until a time-out.
    EXPECT_LE(instrument->getNoDeviceReads(), 3);
    ASSERT_TRUE(pumpUntil([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages.front(), std::make_pair(static_cast<int>(MessageDeviceChanged), 0));
    EXPECT_EQ(bankImages(currentBank()), images);
    EXPECT_TRUE(undo.canUndo());

    // Emptied before the plug goes back in, so that front() is the message for the replug, with 1
    // for connected.
    recorder.messages.clear();
    instrument->setUnplugged(false);
    ASSERT_TRUE(pumpUntil([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages.front(), std::make_pair(static_cast<int>(MessageDeviceChanged), 1));
    instrument->getWireLog().clear();
    // The test does not open the port again itself; the first job after the replug must succeed
    // and bring over the whole bank.
    EXPECT_EQ(runJob(std::make_unique<BankReceive>(&currentBank(), -1, false, false)), (Outcome{true, {}}));
    EXPECT_EQ(bankImages(currentBank()), bankImages(remote));
    expectNoViolations();

    // A write cut off in its raw data fails with the send key; the instrument,
    // plugged in again, waits for nothing.
    instrument->injectFault(Rule::onHost(Rule::unplugAtByte, C::SampleDataDirect, 100));
    SampleData sample;
    banktest::fillSample(sample, 2, 5000, 48000.0, 1);
    EXPECT_EQ(runJob(std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData)),
              (Outcome{false, "Error_UsbFailedToSendSampleData", UsbSessionManager::disconnectedDetailKey}));
    EXPECT_FALSE(manager->mayInstrumentWaitForData());
}
