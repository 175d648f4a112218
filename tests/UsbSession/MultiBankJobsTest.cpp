/*
 * Tests the jobs that carry several banks in one dump session, in either direction, between the
 * stored bank slots and a simulated instrument. SetUp gives the instrument eight known banks and
 * fillSlots gives the slots other content, so a copied bank can be told from an untouched one.
 * Each test runs a job, compares the bank images of both sides and reads the wire log, where the
 * last leave message must carry the end byte even when a bank fails. Log and recorder keep old
 * entries, so they are cleared before a second run.
 */
#include <sys/stat.h>

#include "common/Base/MessageIds.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/FileBasedStoredBankData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/UsbSession/AllBankReceive.h"
#include "common/UsbSession/AllBankWrite.h"
#include "common/UsbSession/SelectedBankReceive.h"
#include "common/UsbSession/SelectedBankWrite.h"
#include "tests/UsbSession/BankTransferSupport.h"

using namespace transfertest;

namespace
{
class MultiBankJobs : public TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        // Name and numbers depend on the bank, so a bank that lands in the wrong slot shows: bank
        // 3 is filled as BANK3 with 1003 and 33.
        for (int bank = 0; bank < 8; ++bank)
        {
            BankData data;
            fillTransferBank(data, "BANK" + juce::String(bank), 1000 + bank, bank * 11);
            instrument->setBank(bank, instrumentBankOf(data));
        }
    }

    AllData& allData() { return *dataCenter->getAllData(); }
    BankSet& bankSet() { return *allData().getBankSet(); }

    // Loads the slot anew on each call, so images taken before a job can be compared with images
    // taken after it. A failed load is reported but does not stop the test.
    std::vector<Bytes> slotImages(int slot)
    {
        BankData bank;
        EXPECT_TRUE(bankSet().loadBankDataFrom(&bank, slot));
        return bankImages(bank);
    }

    /** Stores a bank of its own into each slot. */
    void fillSlots()
    {
        // The numbers start at 700 and 100 where SetUp uses 1000 and 0, so no slot starts out
        // equal to the instrument's bank of the same index.
        for (int slot = 0; slot < 8; ++slot)
        {
            BankData bank;
            fillTransferBank(bank, "SLOT" + juce::String(slot), 700 + slot, 100 + slot);
            ASSERT_TRUE(bankSet().storeBankDataTo(&bank, slot));
        }
    }

    juce::File slotFile(int slot)
    {
        auto* stored = dynamic_cast<FileBasedStoredBankData*>(bankSet().getStoredBankData(slot));
        EXPECT_NE(stored, nullptr);
        return stored != nullptr ? stored->getTemporaryFile() : juce::File();
    }

    /** The leave messages on the wire, by their end-of-session byte: "0001". */
    juce::String leaves() const
    {
        // The log is split at spaces, and host messages begin with >. The length of the result
        // counts the leaves, and the place of the 1 shows which of them ended the session.
        juce::String out;
        juce::StringArray all;
        all.addTokens(instrument->getWireLog().getExchanges(), " ", "");
        for (const auto& e : all)
            if (e.startsWith(">LeaveBankDumpMode"))
                out << (e.contains("v8=1") ? "1" : "0");
        return out;
    }

    /** The job's progress when the status text that contains text was set: the
        last progress its own listener heard before it. */
    static double progressAt(const RecordingListener& events, const juce::String& text)
    {
        // -1.0 covers both a text that never came and one set before any progress was heard, so
        // neither can pass for a real progress of 0.
        double progress = -1.0;
        for (const auto& e : events.events())
        {
            if (e.kind == 't' && e.text.contains(text))
                return progress;
            if (e.kind == 'p')
                progress = e.progress;
        }
        return -1.0;
    }

    // Keeps order and duplicates, so comparing with a list of one element also proves that the
    // message was sent once.
    std::vector<std::pair<int, int>> messages(const BroadcastRecorder& recorder, int id)
    {
        std::vector<std::pair<int, int>> found;
        for (const auto& m : recorder.messages)
            if (m.first == id)
                found.push_back(m);
        return found;
    }

    RecordingListener jobEvents;
};
} // namespace

TEST_F(MultiBankJobs, AllBanksAndTheGlobalSettingsAreReceivedInOneSession)
{
    GlobalData::PackedGlobalData global{};
    // Gives the bytes 1, 8, 15 and so on up to 106, no two alike, so a swapped or lost byte
    // changes the image.
    for (int i = 0; i < 16; ++i)
        global.bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7 + 1);
    {
        GlobalData g;
        g.setByPackedGlobalData(global);
        ASSERT_EQ(runJob(std::make_unique<GlobalWrite>(&g)), (Outcome{true, {}}));
    }
    instrument->getWireLog().clear();
    BroadcastRecorder recorder;
    dataCenter->setModified(true);
    auto job = std::make_unique<AllBankReceive>(&allData());
    job->addListener(&jobEvents);
    EXPECT_EQ(runJob(std::move(job)), (Outcome{true, {}}));

    // Eight banks give eight leaves and only the last ends the session; the global settings are
    // requested after it.
    EXPECT_EQ(leaves(), "00000001");
    EXPECT_TRUE(hostSide().endsWith(">LeaveBankDumpMode(v8=1) >RequestGlobalData"));
    for (int bank = 0; bank < 8; ++bank)
        EXPECT_EQ(slotImages(bank), bankImages(instrument->getBank(bank))) << bank;
    EXPECT_EQ(allData().getGlobalData()->getPackedGlobalData().bytes, global.bytes);
    EXPECT_EQ(messages(recorder, MessageAllBanksReceived), (std::vector<std::pair<int, int>>{{5, 1}}));
    EXPECT_TRUE(dataCenter->isModified());
    // Bank E has index 4: when its text is set, four of the eight banks are done, and 4 / 8 = 0.5.
    EXPECT_EQ(progressAt(jobEvents, "Bank_PreECommunication"), 0.5);
    EXPECT_EQ(progressValues().back(), 1.0);
    expectNoViolations();
}

TEST_F(MultiBankJobs, AFailingBankKeepsTheBanksBeforeIt)
{
    fillSlots();
    const auto slot3 = slotImages(3);
    BroadcastRecorder recorder;
    // The fourth request, for bank 3, is refused. Banks 0 to 2 are already stored and stay, slot 3
    // keeps its content, and the leaves read 0001 because the session is closed on failure too.
    instrument->injectFault(nth(Rule::onHost(Rule::replace, C::RequestBankData, C::Reply29), 4));
    EXPECT_EQ(runJob(std::make_unique<AllBankReceive>(&allData())),
              (Outcome{false, "Error_UsbNotReadyToReceiveBankData"}));
    for (int bank = 0; bank < 3; ++bank)
        EXPECT_EQ(slotImages(bank), bankImages(instrument->getBank(bank))) << bank;
    EXPECT_EQ(slotImages(3), slot3);
    EXPECT_EQ(leaves(), "0001");
    EXPECT_FALSE(hostSide().contains("RequestGlobalData"));
    EXPECT_EQ(messages(recorder, MessageAllBanksReceived), (std::vector<std::pair<int, int>>{{5, 0}}));
    EXPECT_FALSE(dataCenter->isModified());

    recorder.messages.clear();
    instrument->getWireLog().clear();
    // Here all eight banks arrive and only the global settings are refused, which is enough to
    // turn both the result and the broadcast to failure.
    instrument->injectFault(Rule::onHost(Rule::replace, C::RequestGlobalData, C::Reply24));
    EXPECT_EQ(runJob(std::make_unique<AllBankReceive>(&allData())),
              (Outcome{false, "Error_UsbFailedToReceiveGlobalData"}));
    EXPECT_EQ(leaves(), "00000001");
    EXPECT_EQ(messages(recorder, MessageAllBanksReceived), (std::vector<std::pair<int, int>>{{5, 0}}));
}

TEST_F(MultiBankJobs, SelectedBanksAreReceivedInOneSession)
{
    ReceiveBankSelectionState selection;
    selection.setSelected(1, true);
    selection.setSelected(4, true);
    fillSlots();
    const auto slot0 = slotImages(0);
    BroadcastRecorder recorder;
    auto job = std::make_unique<SelectedBankReceive>(&allData(), &selection);
    job->addListener(&jobEvents);
    EXPECT_EQ(runJob(std::move(job)), (Outcome{true, {}}));
    EXPECT_EQ(leaves(), "01");
    EXPECT_TRUE(hostSide().startsWith(">RequestBankData(b1)"));
    EXPECT_TRUE(hostSide().contains(">LeaveBankDumpMode(v8=0) >RequestBankData(b4)"));
    EXPECT_EQ(slotImages(1), bankImages(instrument->getBank(1)));
    EXPECT_EQ(slotImages(4), bankImages(instrument->getBank(4)));
    EXPECT_EQ(slotImages(0), slot0);
    // Of the banks 1 and 4, one is done when the text for E is set: 1 / 2 = 0.5. Progress counts
    // the selected banks, not all eight.
    EXPECT_EQ(progressAt(jobEvents, "Pre"
                                    "ECommunication"),
              0.5);
    EXPECT_EQ(messages(recorder, MessageSelectedBankReceived), (std::vector<std::pair<int, int>>{{6, 1}}));

    // No bank selected: nothing on the wire.
    instrument->getWireLog().clear();
    ReceiveBankSelectionState none;
    EXPECT_EQ(runJob(std::make_unique<SelectedBankReceive>(&allData(), &none)), (Outcome{true, {}}));
    EXPECT_EQ(hostSide(), "");
}

TEST_F(MultiBankJobs, AFailedStoreGoesOnAndReportsTheFileKey)
{
    ReceiveBankSelectionState selection;
    selection.setSelected(1, true);
    selection.setSelected(4, true);
    // Slot B's file becomes a folder that nothing can be renamed over.
    const auto file = slotFile(1);
    ASSERT_TRUE(file.deleteFile());
    // Creating the child also creates the folder in place of the slot's file. As the folder is not
    // empty, a rename onto it fails, and the store with it.
    ASSERT_TRUE(file.getChildFile("keep").create());
    BroadcastRecorder recorder;
    EXPECT_EQ(runJob(std::make_unique<SelectedBankReceive>(&allData(), &selection)),
              (Outcome{false, "Error_FileFailedToWriteTemporaryFile"}));
    // Both banks still cross the wire: the store error is kept for the result and does not stop
    // the transfer of bank 4.
    EXPECT_EQ(leaves(), "01");
    EXPECT_EQ(slotImages(4), bankImages(instrument->getBank(4)));
    EXPECT_EQ(messages(recorder, MessageSelectedBankReceived), (std::vector<std::pair<int, int>>{{6, 0}}));
    file.deleteRecursively();
}

TEST_F(MultiBankJobs, AllBanksAreWrittenAndAnUnreadableSlotNeverLeavesTheSessionOpen)
{
    fillSlots();
    EXPECT_EQ(runJob(std::make_unique<AllBankWrite>(&allData())), (Outcome{true, {}}));
    EXPECT_EQ(leaves(), "00000001");
    EXPECT_TRUE(hostSide().endsWith(">LeaveBankDumpMode(v8=1) >GlobalDataDump"));
    for (int bank = 0; bank < 8; ++bank)
        EXPECT_EQ(bankImages(instrument->getBank(bank)), slotImages(bank)) << bank;
    expectNoViolations();

    instrument->getWireLog().clear();
    // Slot 7 would have been the last bank. Without it seven leaves remain and the 1 moves to bank
    // 6, so the job must know that slot 7 cannot be loaded before it sends that leave. The global
    // settings still follow.
    ASSERT_TRUE(slotFile(7).replaceWithText("not a bank"));
    EXPECT_EQ(runJob(std::make_unique<AllBankWrite>(&allData())),
              (Outcome{false, "Error_FileFailedToReadTemporaryFile"}));
    EXPECT_EQ(leaves(), "0000001");
    EXPECT_TRUE(hostSide().endsWith(">LeaveBankDumpMode(v8=1) >GlobalDataDump"));
    EXPECT_EQ(instrument->getDumpSessionBank(), -1);
    expectNoViolations();
}

TEST_F(MultiBankJobs, SelectedBanksAreWrittenAndAnUnloadableOneIsSkipped)
{
    fillSlots();
    WriteBankSelectionState selection;
    selection.setSelected(1, true);
    selection.setSelected(4, true);
    BroadcastRecorder recorder;
    auto job = std::make_unique<SelectedBankWrite>(&allData(), &selection);
    job->addListener(&jobEvents);
    EXPECT_EQ(runJob(std::move(job)), (Outcome{true, {}}));
    EXPECT_EQ(leaves(), "01");
    EXPECT_EQ(bankImages(instrument->getBank(1)), slotImages(1));
    EXPECT_EQ(bankImages(instrument->getBank(4)), slotImages(4));
    EXPECT_EQ(progressAt(jobEvents, "Pre"
                                    "ECommunication"),
              0.5);
    EXPECT_EQ(messages(recorder, MessageSelectedBankWritten), (std::vector<std::pair<int, int>>{{7, 1}}));

    recorder.messages.clear();
    instrument->getWireLog().clear();
    ASSERT_TRUE(slotFile(1).replaceWithText("not a bank"));
    EXPECT_EQ(runJob(std::make_unique<SelectedBankWrite>(&allData(), &selection)),
              (Outcome{false, "Error_FileFailedToReadTemporaryFile"}));
    // With slot 1 unreadable, bank 4 is the only one sent and its leave ends the session, hence
    // the single 1. The file error is reported all the same.
    EXPECT_EQ(leaves(), "1");
    EXPECT_TRUE(hostSide().startsWith(">BankDataDump(b4)"));
    EXPECT_EQ(messages(recorder, MessageSelectedBankWritten), (std::vector<std::pair<int, int>>{{7, 0}}));
    EXPECT_EQ(instrument->getDumpSessionBank(), -1);
}
