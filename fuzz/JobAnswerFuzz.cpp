// Every transfer job against a peer that the input plays: the first byte
// picks the job, the second its argument (sample, pattern, bank, target or
// selection), and every write of the host is answered by the next answer of
// the input (AnsweringPipeAccess): well-formed device messages of any
// command with fuzzed parameters and payloads, raw data after its marker in
// split reads, arbitrary bytes, read errors, failing writes or silence.
// Every job must end on its own; one that ends false leaves the data center
// and the objects it was given as they were, and a write never changes what
// it writes.

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <juce_data_structures/juce_data_structures.h>
#include <memory>

#include "common/Actions/ActionEnvironment.h"
#include "common/Base/MessageEngine.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/FileBasedStoredBankData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/UsbSession/AllBankReceive.h"
#include "common/UsbSession/AllBankWrite.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/DeviceInquiry.h"
#include "common/UsbSession/EffectReceive.h"
#include "common/UsbSession/EffectReceiveInternal.h"
#include "common/UsbSession/EffectWrite.h"
#include "common/UsbSession/GlobalReceive.h"
#include "common/UsbSession/GlobalWrite.h"
#include "common/UsbSession/SampleReceive.h"
#include "common/UsbSession/SampleReceiveInternal.h"
#include "common/UsbSession/SampleWrite.h"
#include "common/UsbSession/SelectedBankReceive.h"
#include "common/UsbSession/SelectedBankWrite.h"
#include "common/UsbSession/SequenceReceive.h"
#include "common/UsbSession/SequenceSetReceive.h"
#include "common/UsbSession/SequenceSetWrite.h"
#include "common/UsbSession/SequenceWrite.h"
#include "common/UsbSession/TransferEnvironment.h"
#include "fuzz/AnsweringPipeAccess.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JobAnswerJobs.h"
#include "library/tbx/CTBXClipboard.h"
#include "platform/userstore/ClipboardFileStore.h"

namespace
{
/** Durations and time-outs at a small scale: the jobs' 5000 ms of silence
    become 5 ms. A reply the input plays too late fails the job, which the
    checks below allow. */
constexpr double kTimingScale = 0.001;

/** The chunk of an object: everything it would save. */
juce::MemoryBlock imageOf(Data& item)
{
    juce::MemoryOutputStream out;
    item.saveToStream(&out);
    return out.getMemoryBlock();
}

void fillSample(SampleData& sample, int channels, int frames, int rate, int seed)
{
    sample.setSize(channels, frames, rate);
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = sample.getWritePointer(ch);
        for (int i = 0; i < frames; ++i)
            out[i] = 0.5f * std::sin(0.05f * static_cast<float>((i + 1) * (seed + ch + 1)));
    }
    sample.modified();
    sample.setSampleName("FUZZ" + juce::String(seed));
    sample.setParameter(SampleData::kEndPoint, frames - 1);
}

/** A bank with two short samples, a changed and an empty pattern and an effect. */
void fillWriteBank(BankData& bank, int seed)
{
    bank.setBankName("FUZZ" + juce::String(seed));
    fillSample(*bank.getSampleData(0), 1, 90 + seed, 48000, seed);
    fillSample(*bank.getSampleData(1), 2, 40, 24000, seed + 1);
    bank.getSequenceData(0)->setDataSize(SequenceData::kInitialSize + 6);
    bank.getSequenceData(1)->setDataSize(0);
    bank.getEffectData()->setEffectType(3 + seed % 5);
}

struct Program
{
    Program() : pipe(UsbTiming{kTimingScale, kTimingScale})
    {
        CTBXSingleton<MessageEngine>::CreateInstance();
        CTBXSingleton<CTBXClipboard>::CreateInstance()->setStore(std::make_unique<ClipboardFileStore>());
        dataCenter = std::make_unique<DataCenter>(nullptr);
        auto& e = ActionEnvironment::get();
        e.getDataCenter = [this] { return dataCenter.get(); };
        e.getUndoManager = [this] { return &undo; };
        e.sendParameterChange = [](int, int, int) {};
        e.isParameterChangeEnabled = [] { return false; };
        e.sampleChanged = [this](int) { ++notices; };
        e.setSampleNotice = [this](int, bool) { ++notices; };
        e.setPatternNotice = [this](bool) { ++notices; };
        e.broadcastDataChanged = [] {};
        auto& t = TransferEnvironment::get();
        t.clearTransmitNotices = [this] { ++notices; };
        t.resetCurrentSampleToPlayer = [](bool) {};

        pipe.open();
        UsbSession::setUsbAccess(&pipe);

        fillWriteBank(writeBank, 0);
        auto* bankSet = dataCenter->getAllData()->getBankSet();
        for (int slot = 0; slot < BankSet::kNumBanks; ++slot)
        {
            BankData bank;
            fillWriteBank(bank, slot + 1);
            bankSet->storeBankDataTo(&bank, slot);
            slotImages.push_back(slotImage(slot));
        }
    }

    juce::MemoryBlock slotImage(int slot)
    {
        juce::MemoryBlock image;
        auto* stored = dynamic_cast<FileBasedStoredBankData*>(
            dataCenter->getAllData()->getBankSet()->getStoredBankData(slot));
        if (stored != nullptr)
            stored->getTemporaryFile().loadFileAsData(image);
        return image;
    }

    bool slotsUnchanged()
    {
        for (int slot = 0; slot < BankSet::kNumBanks; ++slot)
            if (!vxfuzz::isSame(slotImage(slot), slotImages[static_cast<size_t>(slot)]))
                return false;
        return true;
    }

    /** Puts the slots back after a receive stored into them, so that every run starts alike. */
    void restoreSlots()
    {
        auto* bankSet = dataCenter->getAllData()->getBankSet();
        for (int slot = 0; slot < BankSet::kNumBanks; ++slot)
            if (!vxfuzz::isSame(slotImage(slot), slotImages[static_cast<size_t>(slot)]))
            {
                BankData bank;
                fillWriteBank(bank, slot + 1);
                bankSet->storeBankDataTo(&bank, slot);
            }
    }

    juce::UndoManager undo{10000000, 1};
    std::unique_ptr<DataCenter> dataCenter;
    vxfuzz::AnsweringPipeAccess pipe;
    BankData writeBank;
    std::vector<juce::MemoryBlock> slotImages;
    std::atomic<int> notices{0};
};

/** Runs the job to its end on this, the message thread, as a parent job runs
    its children, so that its commits run in place; then delivers what it
    posted. The job's result. A job that never ends is caught by libFuzzer's
    time-out (scripts/fuzz sets it). */
bool runToEnd(UsbSession& job)
{
    const bool result = job.execute();
    vxfuzz::dispatchPendingMessages();
    return result;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    static Program program;
    vxfuzz::InputReader input(data, size);
    const int job = input.takeByte() % jobanswers::numJobs;
    const int argument = input.takeByte();

    auto& dc = *program.dataCenter;
    dc.initialize();
    program.undo.clearUndoHistory();
    program.notices = 0;
    program.pipe.clearReads();
    program.pipe.setInput(&input);
    auto& current = *dc.getCurrentBank();
    const auto currentBefore = imageOf(current);
    auto& allData = *dc.getAllData();
    const auto globalBefore = allData.getGlobalData()->getPackedGlobalData().bytes;

    // What the job is handed, and whether it may change it on success.
    GlobalData global;
    {
        GlobalData::PackedGlobalData image{};
        for (size_t i = 0; i < image.bytes.size(); ++i)
            image.bytes[i] = static_cast<unsigned char>(i * 5 + 3);
        global.setByPackedGlobalData(image);
    }
    EffectData effect;
    effect.setEffectType(7);
    SampleData sample;
    fillSample(sample, 1, 30, 12000, 9);
    SequenceData pattern;
    pattern.setName("GIVEN");
    ReceiveBankSelectionState receiveSelection;
    WriteBankSelectionState writeSelection;
    for (int bank = 0; bank < 8; ++bank)
    {
        receiveSelection.setSelected(bank, ((argument >> bank) & 1) != 0);
        writeSelection.setSelected(bank, ((argument >> bank) & 1) != 0);
    }

    Data* given = nullptr;
    bool givenChangesOnSuccess = true;
    bool multiBank = false;
    std::unique_ptr<UsbSession> session;
    switch (static_cast<jobanswers::Job>(job))
    {
    case jobanswers::deviceInquiry:
        session = std::make_unique<DeviceInquiry>();
        break;
    case jobanswers::globalReceive:
        session = std::make_unique<GlobalReceive>(&global);
        given = &global;
        break;
    case jobanswers::globalWrite:
        session = std::make_unique<GlobalWrite>(&global);
        given = &global;
        givenChangesOnSuccess = false;
        break;
    case jobanswers::effectReceive:
        session = std::make_unique<EffectReceive>();
        break;
    case jobanswers::effectReceiveInternal:
        session = std::make_unique<EffectReceiveInternal>(&effect);
        given = &effect;
        break;
    case jobanswers::effectWrite:
        session = std::make_unique<EffectWrite>(&effect);
        given = &effect;
        givenChangesOnSuccess = false;
        break;
    case jobanswers::sampleReceive:
        session = std::make_unique<SampleReceive>(argument % 36);
        break;
    case jobanswers::sampleReceiveInternal:
        // The sample is the caller's working object: the bank receive drops it on failure.
        session = std::make_unique<SampleReceiveInternal>(
            &sample, argument % 36, static_cast<SampleReceiveInternal::Target>((argument / 36) % 3));
        break;
    case jobanswers::sampleWrite:
    {
        auto* written = program.writeBank.getSampleData(argument % 3);
        session = std::make_unique<SampleWrite>(written, argument % 36,
                                                static_cast<SampleWrite::Target>((argument / 3) % 3));
        given = written;
        givenChangesOnSuccess = false;
        break;
    }
    case jobanswers::sequenceReceive:
        // The pattern is the caller's working object, as above.
        session = std::make_unique<SequenceReceive>(&pattern, argument % 16);
        break;
    case jobanswers::sequenceWrite:
    {
        auto* written = program.writeBank.getSequenceData(argument % 3);
        session = std::make_unique<SequenceWrite>(written, argument % 16);
        given = written;
        givenChangesOnSuccess = false;
        break;
    }
    case jobanswers::sequenceSetReceive:
        session = std::make_unique<SequenceSetReceive>();
        break;
    case jobanswers::sequenceSetWrite:
        session = std::make_unique<SequenceSetWrite>(program.writeBank.getSequenceSet());
        given = program.writeBank.getSequenceSet();
        givenChangesOnSuccess = false;
        break;
    case jobanswers::bankWrite:
        session = std::make_unique<BankWrite>(&program.writeBank, argument % 9 - 1, (argument & 0x10) != 0);
        given = &program.writeBank;
        givenChangesOnSuccess = false;
        break;
    case jobanswers::bankReceive:
        session = std::make_unique<BankReceive>(&current, argument % 9 - 1, (argument & 0x10) != 0, false);
        break;
    case jobanswers::allBankReceive:
        session = std::make_unique<AllBankReceive>(&allData);
        multiBank = true;
        break;
    case jobanswers::allBankWrite:
        session = std::make_unique<AllBankWrite>(&allData);
        multiBank = true;
        break;
    case jobanswers::selectedBankReceive:
        session = std::make_unique<SelectedBankReceive>(&allData, &receiveSelection);
        multiBank = true;
        break;
    case jobanswers::selectedBankWrite:
        session = std::make_unique<SelectedBankWrite>(&allData, &writeSelection);
        multiBank = true;
        break;
    case jobanswers::numJobs:
        return 0;
    }
    const auto givenBefore = given != nullptr ? imageOf(*given) : juce::MemoryBlock();

    const bool succeeded = runToEnd(*session);
    program.pipe.setInput(nullptr);
    const bool receives = jobanswers::isReceive(static_cast<jobanswers::Job>(job));

    // Writes change nothing at all; a receive that failed changes nothing but
    // the banks a multi-bank receive stored before the failure.
    if (!succeeded || !receives)
    {
        require(!dc.isModified());
        require(vxfuzz::isSame(imageOf(current), currentBefore));
        require(!program.undo.canUndo());
        require(allData.getGlobalData()->getPackedGlobalData().bytes == globalBefore);
        if (multiBank && !receives)
            require(program.slotsUnchanged());
        if (!succeeded && job != jobanswers::bankWrite)
            require(program.notices == 0);
    }
    if (given != nullptr && (!succeeded || !givenChangesOnSuccess))
        require(vxfuzz::isSame(imageOf(*given), givenBefore));

    if (multiBank && receives)
        program.restoreSlots();
    return 0;
}
