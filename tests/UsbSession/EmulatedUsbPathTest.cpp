// The real USB path: the application's libusb transport and hot-plug source,
// under the session manager and the transfer jobs, against the instrument
// emulated as a USB device by umockdev. Runs under umockdev-wrapper.

#include <atomic>
#include <chrono>
#include <memory>

#include "common/Base/BaseUtilities.h"
#include "common/Base/MessageIds.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/GlobalData.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/UsbSession/AllBankReceive.h"
#include "common/UsbSession/AllBankWrite.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/EffectReceiveInternal.h"
#include "common/UsbSession/EffectWrite.h"
#include "common/UsbSession/GlobalReceive.h"
#include "common/UsbSession/GlobalWrite.h"
#include "common/UsbSession/SampleReceive.h"
#include "common/UsbSession/SampleWrite.h"
#include "common/UsbSession/SelectedBankReceive.h"
#include "common/UsbSession/SelectedBankWrite.h"
#include "common/UsbSession/SequenceReceive.h"
#include "common/UsbSession/SequenceWrite.h"
#include "platform/UsbPlatform.h"
#include "platform/linux/usb/DirectUsbAccess.h"
#include "platform/linux/usb/LibUsbDeviceEventSource.h"
#include "tests/UsbSession/BankTransferSupport.h"
#include "tests/UsbSession/EmulatedUsbInstrument.h"
#include "tests/support/ScopedEnvironment.h"

using namespace transfertest;

namespace
{
std::vector<Bytes> imagesOf(const SampleData& sample)
{
    const auto p = sample.getPackedSampleParameter();
    const auto h = sample.getPackedSampleHeader();
    Bytes pcm(static_cast<size_t>(sample.getPackedSampleDataSize()));
    sample.getPackedSampleData(pcm.data(), static_cast<int>(pcm.size()));
    return {Bytes(p.bytes.begin(), p.bytes.end()), Bytes(h.bytes.begin(), h.bytes.end()), pcm};
}

std::vector<Bytes> imagesOf(const SimulatedInstrument::SampleSlot& slot)
{
    return {toBytes(slot.parameters), toBytes(slot.header), toBytes(slot.pcm)};
}

/** Counts the device notices delivered; it hears each one after the session
    manager, which registered first. */
struct DeviceNoticeCounter : DeviceChangeNotifierListener
{
    DeviceNoticeCounter() { CTBXSingleton<DeviceChangeNotifier>::sm_pInstance->addListener(this); }
    ~DeviceNoticeCounter() override
    {
        CTBXSingleton<DeviceChangeNotifier>::sm_pInstance->removeListener(this);
    }
    void deviceChanged() override { ++count; }

    int count = 0;
};

class EmulatedUsbPath : public BankTransferFixture
{
protected:
    void SetUp() override
    {
        BankTransferFixture::SetUp();
        ASSERT_NE(dynamic_cast<DirectUsbAccess*>(manager->getUsbAccess()), nullptr);
    }

    /** The application's own transport and device events, with the emulated device plugged in. */
    void installTransport() override
    {
        emulated = std::make_unique<EmulatedUsbInstrument>(instrument);
        emulated->plugIn();
        installUsbPlatform();
    }

    void TearDown() override
    {
        if (HasFailure() && emulated != nullptr)
            for (const auto& [request, n] : emulated->getRequestCounts())
                std::cout << request << ": " << n << std::endl;
        BankTransferFixture::TearDown();
        DeviceChangeNotifier::setEventSourceFactory(nullptr);
        emulated.reset();
        secondDevice.reset();
    }

    /** A second instrument, plugged in; it goes after the manager that may hold it. */
    SimulatedInstrument& plugInSecondInstrument()
    {
        secondModel = std::make_shared<SimulatedInstrument>();
        secondDevice = std::make_unique<EmulatedUsbInstrument>(secondModel);
        secondDevice->plugIn();
        return *secondModel;
    }

    /** A new manager whose notifier hears libusb's device events: its hot-plug
        callback where libusb offers one, or the device list poll. */
    LibUsbDeviceEventSource::Mode hearPlugging(bool useHotplug = true)
    {
        manager.reset();
        auto source =
            std::make_unique<LibUsbDeviceEventSource>(UsbTiming{}, LibUsbFunctions::system(), useHotplug);
        auto* watched = source.get();
        auto shared = std::make_shared<std::unique_ptr<DeviceEventSource>>(std::move(source));
        DeviceChangeNotifier::setEventSourceFactory([shared] { return std::move(*shared); });
        CTBXSingleton<DeviceChangeNotifier>::CreateInstance();
        hearsPlugging = true;
        manager = std::make_unique<UsbSessionManager>();
        manager->addListener(&listener);
        return watched->getMode();
    }

    /** The application's transport at this timing for every manager made from now on. */
    static void useTransportTiming(UsbTiming transportTiming)
    {
        UsbSessionManager::setUsbAccessFactory(
            [transportTiming](int productId)
            { return std::make_unique<DirectUsbAccess>(productId, transportTiming); });
    }

    /** How a cancelled job ended, and the seconds from the cancel to its relayed end. */
    struct CancelledJob
    {
        Outcome outcome;
        double seconds = 0.0;
    };

    /** Starts the job, waits until it waits for a reply (waiting(), then a
        pause of pauseMs for the job to be inside its wait), cancels through the
        manager and waits for the relayed end. */
    CancelledJob cancelWhile(std::unique_ptr<UsbSession> job, const std::function<bool()>& waiting,
                             int pauseMs = 0)
    {
        listener.clear();
        auto* raw = job.get();
        if (!manager->startSession(std::move(job)))
        {
            ADD_FAILURE() << "the job did not start";
            return {};
        }
        EXPECT_TRUE(pumpUntil(waiting));
        if (pauseMs > 0)
            pauseFor(pauseMs);
        EXPECT_FALSE(listener.ended()) << "the job ended before the cancel";
        const auto cancelled = std::chrono::steady_clock::now();
        manager->cancel(69000);
        EXPECT_TRUE(pumpUntil([&] { return listener.ended(); }));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - cancelled;
        std::cout << "from the cancel to the end: " << took.count() << " s" << std::endl;
        pumpPending();
        return {{listener.events().back().result, raw->getErrorMessageKey(), raw->getErrorDetailKey()},
                took.count()};
    }

    /** Lets pauseMs pass with the message loop running. */
    static void pauseFor(int pauseMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(pauseMs);
        pumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
    }

    /** A manager whose transport runs at this timing. */
    void useManagerWithTiming(UsbTiming transportTiming)
    {
        useTransportTiming(transportTiming);
        manager.reset();
        manager = std::make_unique<UsbSessionManager>();
        manager->addListener(&listener);
        ASSERT_TRUE(manager->openUsbPort());
    }

    bool statusShown(const juce::String& status) const
    {
        for (const auto& e : listener.events())
            if (e.kind == 't' && e.text == status)
                return true;
        return false;
    }

    int requests(const std::string& name) const
    {
        const auto counts = emulated->getRequestCounts();
        const auto it = counts.find(name);
        return it != counts.end() ? it->second : 0;
    }

    AllData& allData() { return *dataCenter->getAllData(); }

    std::vector<Bytes> slotImages(int slot)
    {
        BankData bank;
        EXPECT_TRUE(allData().getBankSet()->loadBankDataFrom(&bank, slot));
        return bankImages(bank);
    }

    /** Waits for the device change broadcasts and returns their parameters: 1 added, 0 removed. */
    std::vector<int> deviceChanges(BroadcastRecorder& recorder, size_t atLeast)
    {
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                size_t n = 0;
                for (const auto& m : recorder.messages)
                    n += m.first == MessageDeviceChanged ? 1 : 0;
                return n >= atLeast;
            },
            30000));
        std::vector<int> changes;
        for (const auto& m : recorder.messages)
            if (m.first == MessageDeviceChanged)
                changes.push_back(m.second);
        return changes;
    }

    /** Switches the instrument off and on: the port opens again and the
        instrument waits for nothing. */
    void replugAndExpectNothingOwed()
    {
        BroadcastRecorder recorder;
        emulated->unplug();
        emulated->plugIn();
        EXPECT_EQ(deviceChanges(recorder, 2), (std::vector<int>{0, 1}));
        EXPECT_TRUE(pumpUntil([&] { return manager->isUsbPortOpen(); }, 30000));
        EXPECT_FALSE(manager->mayInstrumentWaitForData());
    }

    vxtest::ScopedEnvironment realInstrument{"VXGBX_INSTRUMENT", ""};
    std::unique_ptr<EmulatedUsbInstrument> emulated;
    std::shared_ptr<SimulatedInstrument> secondModel;
    std::unique_ptr<EmulatedUsbInstrument> secondDevice;
};
} // namespace

TEST_F(EmulatedUsbPath, TheCurrentBankTravelsBothWaysThroughLibusb)
{
    BankData remote;
    fillTransferBank(remote, "REMOTE", 1111, 3);
    instrument->setBank(0, instrumentBankOf(remote));
    prepareLocalState();

    EXPECT_EQ(runJob(std::make_unique<BankReceive>(&currentBank(), -1, false, false)), (Outcome{true, {}}));
    EXPECT_EQ(bankImages(currentBank()), bankImages(remote));
    EXPECT_TRUE(hostSide().startsWith(">RequestCurrentBankData"));
    EXPECT_TRUE(instrument->getWireLog().getExchanges().contains("DeviceInquiryRequest"));

    BankData local;
    fillTransferBank(local, "LOCAL", 999, 9);
    EXPECT_EQ(runJob(std::make_unique<BankWrite>(&local, -1, false)), (Outcome{true, {}}));
    EXPECT_EQ(bankImages(instrument->getBank(instrument->getCurrentBank())), bankImages(local));
    expectNoViolations();
    EXPECT_GT(requests("DISCONNECT_CLAIM") + requests("CLAIMINTERFACE"), 0);
    EXPECT_GT(emulated->getSubmittedUrbs(), 0);
}

TEST_F(EmulatedUsbPath, ASamplePatternEffectAndTheGlobalSettingsRoundTrip)
{
    SampleData sample;
    banktest::fillSample(sample, 2, 20000, 24000.0, 5);
    sample.setParameter(SampleData::kLevel, 71);
    EXPECT_EQ(runJob(std::make_unique<SampleWrite>(&sample, 7, SampleWrite::headerDataAndParameter)),
              (Outcome{true, {}}));
    EXPECT_EQ(imagesOf(instrument->getBank(0).samples[7]), imagesOf(sample));
    EXPECT_EQ(runJob(std::make_unique<SampleReceive>(7)), (Outcome{true, {}}));
    EXPECT_EQ(imagesOf(*currentBank().getSampleData(7)), imagesOf(sample));

    SequenceData pattern;
    pattern.setDataSize(SequenceData::kInitialSize + 40);
    pattern.setName("WIRED");
    EXPECT_EQ(runJob(std::make_unique<SequenceWrite>(&pattern, 3)), (Outcome{true, {}}));
    EXPECT_EQ(toBytes(instrument->getBank(0).patterns[3]), toBytes(pattern.getImage()));
    SequenceData receivedPattern;
    EXPECT_EQ(runJob(std::make_unique<SequenceReceive>(&receivedPattern, 3)), (Outcome{true, {}}));
    EXPECT_EQ(toBytes(receivedPattern.getImage()), toBytes(pattern.getImage()));

    EffectData effect;
    effect.setEffectType(12);
    effect.setParameter(5, 17);
    const auto& effectImage = effect.getPackedEffectData().bytes;
    EXPECT_EQ(runJob(std::make_unique<EffectWrite>(&effect)), (Outcome{true, {}}));
    EXPECT_EQ(toBytes(instrument->getBank(0).effect), Bytes(effectImage.begin(), effectImage.end()));
    EffectData receivedEffect;
    EXPECT_EQ(runJob(std::make_unique<EffectReceiveInternal>(&receivedEffect)), (Outcome{true, {}}));
    EXPECT_EQ(receivedEffect.getPackedEffectData().bytes, effectImage);

    GlobalData::PackedGlobalData image{};
    for (int i = 0; i < GlobalData::kPackedSize; ++i)
        image.bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(0x11 * i + 3);
    GlobalData global;
    global.setByPackedGlobalData(image);
    EXPECT_EQ(runJob(std::make_unique<GlobalWrite>(&global)), (Outcome{true, {}}));
    EXPECT_EQ(toBytes(instrument->getGlobal()), Bytes(image.bytes.begin(), image.bytes.end()));
    GlobalData receivedGlobal;
    EXPECT_EQ(runJob(std::make_unique<GlobalReceive>(&receivedGlobal)), (Outcome{true, {}}));
    EXPECT_EQ(receivedGlobal.getPackedGlobalData().bytes, image.bytes);
    expectNoViolations();
}

TEST_F(EmulatedUsbPath, AllBanksAndSelectedBanksTravelThroughLibusb)
{
    for (int bank = 0; bank < 8; ++bank)
    {
        BankData data;
        fillTransferBank(data, "BANK" + juce::String(bank), 1000 + bank, bank * 11);
        instrument->setBank(bank, instrumentBankOf(data));
    }
    EXPECT_EQ(runJob(std::make_unique<AllBankReceive>(&allData())), (Outcome{true, {}}));
    for (int bank = 0; bank < 8; ++bank)
        EXPECT_EQ(slotImages(bank), bankImages(instrument->getBank(bank))) << bank;

    for (int slot : {2, 5})
    {
        BankData bank;
        fillTransferBank(bank, "SLOT" + juce::String(slot), 700 + slot, 100 + slot);
        ASSERT_TRUE(allData().getBankSet()->storeBankDataTo(&bank, slot));
    }
    WriteBankSelectionState writeSelection;
    writeSelection.setSelected(2, true);
    writeSelection.setSelected(5, true);
    EXPECT_EQ(runJob(std::make_unique<SelectedBankWrite>(&allData(), &writeSelection)), (Outcome{true, {}}));
    for (int bank : {2, 5})
        EXPECT_EQ(bankImages(instrument->getBank(bank)), slotImages(bank)) << bank;

    BankData changed;
    fillTransferBank(changed, "CHANGED", 1200, 42);
    instrument->setBank(6, instrumentBankOf(changed));
    ReceiveBankSelectionState receiveSelection;
    receiveSelection.setSelected(6, true);
    EXPECT_EQ(runJob(std::make_unique<SelectedBankReceive>(&allData(), &receiveSelection)),
              (Outcome{true, {}}));
    EXPECT_EQ(slotImages(6), bankImages(changed));

    EXPECT_EQ(runJob(std::make_unique<AllBankWrite>(&allData())), (Outcome{true, {}}));
    for (int bank = 0; bank < 8; ++bank)
        EXPECT_EQ(bankImages(instrument->getBank(bank)), slotImages(bank)) << bank;
    EXPECT_EQ(instrument->getDumpSessionBank(), -1);
    expectNoViolations();
}

TEST_F(EmulatedUsbPath, UnplugsMidTransferEndTheJobAndTheHotplugReopensThePort)
{
    const auto mode = hearPlugging();
    std::cout << "device events: "
              << (mode == LibUsbDeviceEventSource::Mode::hotplug ? "libusb hot-plug" : "device list poll")
              << std::endl;
    EXPECT_NE(mode, LibUsbDeviceEventSource::Mode::none);
    ASSERT_TRUE(manager->openUsbPort());
    BroadcastRecorder recorder;

    BankData remote;
    fillTransferBank(remote, "REMOTE", 1111, 3);
    instrument->setBank(0, instrumentBankOf(remote));
    prepareLocalState();
    const auto images = bankImages(currentBank());

    // Pulled out in the middle of the first sample's raw data (120 bytes after its marker).
    instrument->injectFault(Rule::onInstrument(Rule::unplugAtByte, C::SampleDataDirect, 64 + 60));
    const auto readOutcome = runJob(std::make_unique<BankReceive>(&currentBank(), -1, false, false));
    EXPECT_FALSE(readOutcome.result);
    EXPECT_EQ(readOutcome.key, "Error_UsbTimeout");
    EXPECT_EQ(readOutcome.detail, UsbSessionManager::disconnectedDetailKey);
    EXPECT_TRUE(emulated->modelWasPulledOut());
    emulated->unplug();
    EXPECT_EQ(deviceChanges(recorder, 1), std::vector<int>{0});
    EXPECT_TRUE(pumpUntil([&] { return !manager->isUsbPortOpen(); }, 30000));
    EXPECT_EQ(bankImages(currentBank()), images);

    // Plugged in again: the port reopens and the next job succeeds at once.
    emulated->plugIn();
    EXPECT_EQ(deviceChanges(recorder, 2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(pumpUntil([&] { return manager->isUsbPortOpen(); }, 30000));
    instrument->getWireLog().clear();
    EXPECT_EQ(runJob(std::make_unique<BankReceive>(&currentBank(), -1, false, false)), (Outcome{true, {}}));
    EXPECT_EQ(bankImages(currentBank()), bankImages(remote));
    expectNoViolations();

    // Pulled out in the middle of a sample write's raw data.
    instrument->injectFault(Rule::onHost(Rule::unplugAtByte, C::SampleDataDirect, 3000));
    const auto before = instrument->getBank(0);
    SampleData sample;
    banktest::fillSample(sample, 2, 5000, 48000.0, 1);
    EXPECT_EQ(runJob(std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData)),
              (Outcome{false, "Error_UsbFailedToSendSampleData", UsbSessionManager::disconnectedDetailKey}));
    emulated->unplug();
    EXPECT_EQ(deviceChanges(recorder, 3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(toBytes(instrument->getBank(0).samples[1].pcm), toBytes(before.samples[1].pcm));

    emulated->plugIn();
    EXPECT_EQ(deviceChanges(recorder, 4), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_TRUE(pumpUntil([&] { return manager->isUsbPortOpen(); }, 30000));
    EXPECT_EQ(runJob(std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData)),
              (Outcome{true, {}}));
    EXPECT_EQ(toBytes(instrument->getBank(0).samples[1].pcm), imagesOf(sample)[2]);
}

TEST_F(EmulatedUsbPath, AWriteBrokenInsideTheRawDataTellsThatTheInstrumentMayWait)
{
    hearPlugging();
    ASSERT_TRUE(manager->openUsbPort());
    BroadcastRecorder recorder;
    const juce::String hint = UsbSessionManager::rawDataWaitDetailKey;
    SampleData sample;
    banktest::fillSample(sample, 2, 20000, 48000.0, 1);
    SampleData parameters;

    // The inquiry, the header and the first block pass; the pipe stalls inside the data.
    emulated->stallBulkOutAfter(3);
    EXPECT_EQ(runJob(std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData)),
              (Outcome{false, "Error_UsbFailedToSendSampleData", hint}));
    EXPECT_GT(requests("CLEAR_HALT"), 0);
    EXPECT_EQ(runJob(std::make_unique<SampleWrite>(&parameters, 1, SampleWrite::parameterOnly)),
              (Outcome{false, "Error_UsbTimeout", hint}));

    // Plugged in again, it waits for nothing.
    emulated->unplug();
    emulated->plugIn();
    EXPECT_EQ(deviceChanges(recorder, 2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(pumpUntil([&] { return manager->isUsbPortOpen(); }, 30000));
    EXPECT_FALSE(manager->mayInstrumentWaitForData());

    // The instrument takes nothing of the data for longer than the write time-out.
    instrument->injectFault(Rule::onHost(Rule::outStall, C::SampleDataDirect, 600000));
    EXPECT_EQ(runJob(std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData)),
              (Outcome{false, "Error_UsbFailedToSendSampleData", hint}));
    instrument->clearFaults();
    emulated->unplug();
    emulated->plugIn();
    EXPECT_EQ(deviceChanges(recorder, 4), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_TRUE(pumpUntil([&] { return manager->isUsbPortOpen(); }, 30000));
    EXPECT_EQ(runJob(std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData)),
              (Outcome{true, {}}));
    EXPECT_EQ(toBytes(instrument->getBank(0).samples[1].pcm), imagesOf(sample)[2]);
}

// The instrument takes the leave message after a stall inside a bank write's
// raw data as more of that data and answers nothing: without a cancel the job
// waits the leave's 30 s, a cancel ends it within a second.
TEST_F(EmulatedUsbPath, ACancelEndsTheLeaveWaitAfterARawStallInsideABankWrite)
{
    fillTransferBank(currentBank(), "STALL", 1000, 2);
    banktest::fillSample(*currentBank().getSampleData(0), 2, 20000, 48000.0, 1);
    // The inquiry, the bank block, the sample's inquiry, its header and its
    // first data block pass; the pipe stalls inside the data.
    emulated->stallBulkOutAfter(5);
    const auto leaving = getLocalizedString("Communication_Status_BankWrite_LeaveDumpMode");
    const auto cancelled = cancelWhile(std::make_unique<BankWrite>(&currentBank(), -1, false),
                                       [&] { return statusShown(leaving); });
    EXPECT_EQ(cancelled.outcome, (Outcome{false, {}, UsbSessionManager::rawDataWaitDetailKey}));
    EXPECT_LT(cancelled.seconds, 10.0) << "the leave's time-out is 30 s";
    EXPECT_GT(requests("CLEAR_HALT"), 0);
    EXPECT_TRUE(instrument->getWireLog().getViolations().joinIntoString(" ").contains("raw bytes are owed"))
        << "the leave message went out, taken as data";
    EXPECT_TRUE(manager->mayInstrumentWaitForData());
}

// A reply that never comes: the sample receive waits its time-out of silence,
// here six times the production one, unless a cancel ends the wait. The
// cancel comes once the job waits: its request went out, and a pause let it
// enter the wait, which only the cancel's wake-up can end early.
TEST_F(EmulatedUsbPath, ACancelEndsAWaitForAReplyThatNeverComes)
{
    useManagerWithTiming(UsbTiming{1.0, 6.0});
    SampleData sample;
    banktest::fillSample(sample, 1, 3000, 24000.0, 4);
    ASSERT_EQ(runJob(std::make_unique<SampleWrite>(&sample, 4, SampleWrite::headerDataAndParameter)),
              (Outcome{true, {}}));

    instrument->injectFault(Rule::onHost(Rule::drop, C::RequestSampleData));
    const auto cancelled = cancelWhile(
        std::make_unique<SampleReceive>(4),
        [&] { return instrument->getWireLog().getExchanges().contains(">RequestSampleData"); }, 500);
    EXPECT_EQ(cancelled.outcome, (Outcome{false, {}}));
    EXPECT_LT(cancelled.seconds, 10.0) << "the time-out of silence is 30 s";

    // The cancel left nothing behind: the next receive gets the sample.
    EXPECT_EQ(runJob(std::make_unique<SampleReceive>(4)), (Outcome{true, {}}));
    EXPECT_EQ(imagesOf(*currentBank().getSampleData(4)), imagesOf(sample));
    expectNoViolations();
}

// A sample header or pattern information that the instrument takes but
// answers after the time-out: it then waits for the announced data, takes the
// next job's messages as that data and answers none, until it is switched off.
TEST_F(EmulatedUsbPath, AnAnnouncementAnsweredLateTellsThatTheInstrumentMayWait)
{
    constexpr int lateMs = 2000;
    // Time-outs of 500 ms (writes too, which a busy machine must not break):
    // the reply comes 1.5 s after the time-out.
    useTransportTiming(UsbTiming{1.0, 0.1});
    hearPlugging();
    ASSERT_TRUE(manager->openUsbPort());
    const juce::String hint = UsbSessionManager::rawDataWaitDetailKey;
    SampleData sample;
    banktest::fillSample(sample, 2, 20000, 48000.0, 1);
    SequenceData pattern;
    pattern.setDataSize(SequenceData::kInitialSize + 40);
    const struct
    {
        const char* name;
        int announcement;
        std::function<std::unique_ptr<UsbSession>()> job;
    } cases[] = {
        {"a sample header", C::SampleHeaderDump,
         [&] { return std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData); }},
        {"pattern information", C::SequenceInfoDump,
         [&] { return std::make_unique<SequenceWrite>(&pattern, 2); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        instrument->getWireLog().clear();
        instrument->injectFault(Rule::onHost(Rule::delay, c.announcement, lateMs));
        EXPECT_EQ(runJob(c.job()), (Outcome{false, "Error_UsbTimeout", hint}));
        EXPECT_TRUE(manager->mayInstrumentWaitForData());

        // Once the late reply is there, the next job's start drains it; the
        // instrument takes the job's inquiry as its data.
        const auto late = std::chrono::steady_clock::now() + std::chrono::milliseconds(lateMs + 200);
        pumpUntil([&] { return std::chrono::steady_clock::now() > late; });
        EXPECT_EQ(runJob(std::make_unique<GlobalReceive>(dataCenter->getAllData()->getGlobalData())),
                  (Outcome{false, "Error_UsbTimeout", hint}));
        EXPECT_TRUE(
            instrument->getWireLog().getViolations().joinIntoString(" ").contains("raw bytes are owed"));

        // Switched off and on, it waits for nothing.
        replugAndExpectNothingOwed();
        EXPECT_EQ(runJob(c.job()), (Outcome{true, {}}));
    }
    EXPECT_EQ(toBytes(instrument->getBank(0).samples[1].pcm), imagesOf(sample)[2]);
    EXPECT_EQ(toBytes(instrument->getBank(0).patterns[2]), toBytes(pattern.getImage()));
}

// A global write whose answer comes 1.5 s after the cancel, or after the
// time-out, that ended its wait: the retry, started at once, is still asking
// for the instrument's identity when the late answer comes. It is no answer of
// the retry's; the retry writes its settings.
TEST_F(EmulatedUsbPath, AWriteAnsweredAfterItsWaitEndedLeavesARetryAtOnceWorking)
{
    constexpr int afterWaitMs = 1500;
    constexpr int untilTheJobWaitsMs = 500;
    // Time-outs of 3 s, so that the late answer keeps within the retry's.
    const UsbTiming shortTimeOuts{1.0, 0.6};
    const int timeOut = shortTimeOuts.scaledTimeOut(UsbTiming::jobTimeOutMs);
    useManagerWithTiming(shortTimeOuts);
    const auto settings = [](int seed)
    {
        GlobalData::PackedGlobalData image{};
        for (int i = 0; i < GlobalData::kPackedSize; ++i)
            image.bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(0x11 * i + seed);
        return image;
    };
    const struct
    {
        const char* name;
        bool cancel;
        int answerAfterMs;
        Outcome first;
    } cases[] = {
        {"answered after a cancel", true, untilTheJobWaitsMs + afterWaitMs, {false, {}}},
        {"answered after the time-out", false, timeOut + afterWaitMs, {false, "Error_UsbTimeout"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GlobalData first;
        first.setByPackedGlobalData(settings(c.cancel ? 1 : 3));
        const auto retryImage = settings(c.cancel ? 2 : 4);
        GlobalData retry;
        retry.setByPackedGlobalData(retryImage);
        instrument->getWireLog().clear();
        instrument->injectFault(Rule::onHost(Rule::delay, C::GlobalDataDump, c.answerAfterMs));
        if (c.cancel)
            EXPECT_EQ(cancelWhile(
                          std::make_unique<GlobalWrite>(&first),
                          [&] { return instrument->getWireLog().getExchanges().contains(">GlobalDataDump"); },
                          untilTheJobWaitsMs)
                          .outcome,
                      c.first);
        else
            EXPECT_EQ(runJob(std::make_unique<GlobalWrite>(&first)), c.first);

        EXPECT_EQ(runJob(std::make_unique<GlobalWrite>(&retry)), (Outcome{true, {}}));
        const auto sent = retry.getPackedGlobalData().bytes;
        EXPECT_NE(sent, first.getPackedGlobalData().bytes);
        EXPECT_EQ(toBytes(instrument->getGlobal()), Bytes(sent.begin(), sent.end()));
        EXPECT_FALSE(manager->mayInstrumentWaitForData());
        expectNoViolations();
    }
}

// A sample header the instrument takes but answers 1.5 s after the time-out:
// it then waits for the 80,000 bytes it announced. The next job, started at
// once, gets the late answer while it asks for the instrument's identity, and
// no identity: it ends without it as well, with the hint. So it does when a
// parameter changed on the instrument comes instead of the identity.
TEST_F(EmulatedUsbPath, WhileTheInstrumentMayWaitANextJobWithoutTheInquiryReplyGivesTheHint)
{
    constexpr int afterWaitMs = 1500;
    const UsbTiming shortTimeOuts{1.0, 0.6};
    const int timeOut = shortTimeOuts.scaledTimeOut(UsbTiming::jobTimeOutMs);
    useTransportTiming(shortTimeOuts);
    hearPlugging();
    ASSERT_TRUE(manager->openUsbPort());
    const juce::String hint = UsbSessionManager::rawDataWaitDetailKey;
    SampleData sample;
    banktest::fillSample(sample, 2, 20000, 48000.0, 1);
    ASSERT_EQ(sample.getPackedSampleDataSize(), 80000);
    const auto sampleWrite = [&]
    { return std::make_unique<SampleWrite>(&sample, 1, SampleWrite::headerAndData); };

    const struct
    {
        const char* name;
        std::vector<Rule> rules;
        juce::String nextKey;
    } cases[] = {
        {"the late answer alone",
         {Rule::onHost(Rule::delay, C::SampleHeaderDump, timeOut + afterWaitMs)},
         "Error_UsbTimeout"},
        {"a parameter changed on the instrument before the late answer",
         {Rule::onHost(Rule::delay, C::SampleHeaderDump, timeOut + afterWaitMs),
          Rule::onHost(Rule::strayFirst, C::SampleHeaderDump)},
         "Error_UsbFailedToReceiveDeviceInquiryReply"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        instrument->getWireLog().clear();
        for (const auto& rule : c.rules)
            instrument->injectFault(rule);
        EXPECT_EQ(runJob(sampleWrite()), (Outcome{false, "Error_UsbTimeout", hint}));
        EXPECT_TRUE(manager->mayInstrumentWaitForData());

        EXPECT_EQ(runJob(std::make_unique<GlobalReceive>(dataCenter->getAllData()->getGlobalData())),
                  (Outcome{false, c.nextKey, hint}));
        EXPECT_TRUE(manager->mayInstrumentWaitForData());
        EXPECT_TRUE(
            instrument->getWireLog().getViolations().joinIntoString(" ").contains("raw bytes are owed"))
            << "the inquiry went out, taken as data";

        // Switched off and on, it waits for nothing.
        replugAndExpectNothingOwed();
        EXPECT_EQ(runJob(sampleWrite()), (Outcome{true, {}}));
    }
    EXPECT_EQ(toBytes(instrument->getBank(0).samples[1].pcm), imagesOf(sample)[2]);
}

TEST_F(EmulatedUsbPath, ARefusedClaimAStallAndAMissingDeviceGiveTheirKeys)
{
    // A stalled bulk-out pipe fails the step that writes with its send key; the halt is cleared.
    emulated->stallBulkOutAfter(1);
    EffectData effect;
    EXPECT_EQ(runJob(std::make_unique<EffectWrite>(&effect)),
              (Outcome{false, "Error_UsbFailedToSendEffectData"}));
    EXPECT_GT(requests("CLEAR_HALT"), 0);
    EXPECT_EQ(runJob(std::make_unique<EffectWrite>(&effect)), (Outcome{true, {}}));

    const auto openKey = [&]() -> juce::String
    {
        manager = std::make_unique<UsbSessionManager>();
        manager->addListener(&listener);
        try
        {
            manager->openUsbPort();
        }
        catch (const Exception& e)
        {
            return e.getMessageKey();
        }
        return {};
    };

    // Another driver holds the interface: the open error whose detail line names that cause.
    emulated->setRefuseClaim(true);
    EXPECT_EQ(openKey(), "Error_UsbFailedToOpenDevice");
    emulated->setRefuseClaim(false);

    // No device at all: the job is refused at once, before anything is sent.
    emulated->unplug();
    const int urbs = emulated->getSubmittedUrbs();
    EXPECT_EQ(openKey(), "Error_UsbDeviceNotFound_Mac");
    try
    {
        manager->startSession(std::make_unique<EffectWrite>(&effect));
        ADD_FAILURE() << "a job started without a device";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.getMessageKey(), "Error_UsbDeviceNotFound_Mac");
    }
    EXPECT_EQ(emulated->getSubmittedUrbs(), urbs);
}

TEST_F(EmulatedUsbPath, TheDeviceListPollSeesTheDeviceLeaveAndComeBack)
{
    EXPECT_EQ(hearPlugging(false), LibUsbDeviceEventSource::Mode::poll);
    ASSERT_TRUE(manager->openUsbPort());
    BroadcastRecorder recorder;
    emulated->unplug();
    EXPECT_EQ(deviceChanges(recorder, 1), std::vector<int>{0});
    EXPECT_TRUE(pumpUntil([&] { return !manager->isUsbPortOpen(); }, 30000));
    emulated->plugIn();
    EXPECT_EQ(deviceChanges(recorder, 2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(pumpUntil([&] { return manager->isUsbPortOpen(); }, 30000));
    EXPECT_EQ(runJob(std::make_unique<GlobalReceive>(dataCenter->getAllData()->getGlobalData())),
              (Outcome{true, {}}));
}

TEST_F(EmulatedUsbPath, WhenTheOpenInstrumentLeavesTheOtherIsOpenedAtOnceAndTheNextJobUsesIt)
{
    hearPlugging();
    ASSERT_TRUE(manager->openUsbPort());
    BankData first;
    fillTransferBank(first, "FIRST", 1111, 3);
    instrument->setBank(0, instrumentBankOf(first));
    BankData second;
    fillTransferBank(second, "SECOND", 1222, 5);
    prepareLocalState();
    BroadcastRecorder recorder;

    // The second instrument arrives and its notice is handled while the first
    // stays open: nothing changes, the lamp still shows the first.
    DeviceNoticeCounter notices;
    plugInSecondInstrument().setBank(0, instrumentBankOf(second));
    ASSERT_TRUE(pumpUntil([&] { return notices.count > 0; }, 30000));
    EXPECT_TRUE(manager->isUsbPortValid());
    EXPECT_TRUE(deviceChanges(recorder, 0).empty());

    // Only the first one's leaving is left to hear: it opens the other at once.
    emulated->unplug();
    // Gone and connected again: the lamp, which reads the port, is on at both.
    EXPECT_EQ(deviceChanges(recorder, 2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(manager->isUsbPortValid());

    // The job finds the port open on the instrument the lamp shows, and opens nothing itself.
    EXPECT_EQ(runJob(std::make_unique<BankReceive>(&currentBank(), -1, false, false)), (Outcome{true, {}}));
    EXPECT_EQ(bankImages(currentBank()), bankImages(second));
    EXPECT_EQ(deviceChanges(recorder, 2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(secondModel->getWireLog().getExchanges().contains("DeviceInquiryRequest"));
}

TEST_F(EmulatedUsbPath, AJobNeverReachesAnInstrumentPluggedOrLeftWhileItRuns)
{
    hearPlugging();
    ASSERT_TRUE(manager->openUsbPort());
    plugInSecondInstrument();

    // The job asks its instrument, holds until its instrument has gone, then asks again.
    auto job = std::make_unique<HeldInquiryJob>();
    auto* held = job.get();
    listener.clear();
    ASSERT_TRUE(manager->startSession(std::move(job)));
    ASSERT_TRUE(pumpUntil([&] { return held->hasAsked(); }, 30000));

    BroadcastRecorder recorder;
    emulated->unplug();
    EXPECT_EQ(deviceChanges(recorder, 1), std::vector<int>{0});
    EXPECT_FALSE(manager->isUsbPortOpen());
    held->release();
    ASSERT_TRUE(pumpUntil([&] { return listener.ended(); }, 30000));
    EXPECT_FALSE(listener.events().back().result);
    EXPECT_TRUE(held->getErrorMessageKey().startsWith("Error_Usb")) << held->getErrorMessageKey();
    EXPECT_FALSE(secondModel->getWireLog().getExchanges().contains("DeviceInquiryRequest"));

    // Once the job's end is shown, the other instrument is opened and shown.
    EXPECT_EQ(deviceChanges(recorder, 2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(manager->isUsbPortValid());
    EXPECT_EQ(runJob(std::make_unique<GlobalReceive>(dataCenter->getAllData()->getGlobalData())),
              (Outcome{true, {}}));
    EXPECT_TRUE(secondModel->getWireLog().getExchanges().contains("DeviceInquiryRequest"));
}
