// The transfer jobs' reply handling: the simulated instrument's bank A is
// filled with the input (bank parameters, effect, sample headers, parameters
// and PCM, patterns, in pieces whose lengths the input names), so that it
// answers a bank receive with these payloads through the real protocol, the
// transport and the job frame. A receive that fails leaves the current bank
// unmodified. Headers claim at most 64 kB of PCM (limitTransfer).
//
// The job runs on this, the message thread, as a parent job runs its
// children, so that its commit runs in place; the transport stays open
// across inputs. Every input ends with the process as it began: the current
// bank initialised, the undo history and the wire log empty. What an input
// allocates it frees, so libFuzzer's leak check never has to run an input
// twice.

#include <cstdlib>
#include <juce_data_structures/juce_data_structures.h>
#include <memory>

#include "common/Actions/ActionEnvironment.h"
#include "common/Base/MessageEngine.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/SampleReceiveBase.h"
#include "common/UsbSession/TransferEnvironment.h"
#include "common/UsbSession/UsbTiming.h"
#include "fuzz/FuzzSupport.h"
#include "library/tbx/CTBXClipboard.h"
#include "platform/simulated/PlainInstrumentImageFactory.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "platform/simulated/SimulatedUsbAccess.h"
#include "platform/userstore/ClipboardFileStore.h"

namespace
{
/** Durations and time-outs at a small scale: the job's 5000 ms of silence
    become 10 ms. Payloads of the wrong size end in silence; a job that fails
    for a late reply must change nothing, which is what is checked. */
constexpr double kTimingScale = 0.002;

/** The most PCM a header may claim here, unless it claims more than the job
    takes at all (which the job refuses before any transfer). A sample the job
    takes costs its whole transfer, up to 15 MB, and its bytes reach no other
    code: a larger claim keeps its low 16 bits, so that an input costs
    milliseconds rather than seconds and 36 large samples cannot fill the
    memory libFuzzer allows. */
constexpr juce::uint32 kLargestTransfer = 0xFFFF;

/** A header's PCM size, little-endian in its first four bytes (the instrument
    pads a shorter header with zeros), within kLargestTransfer. */
void limitTransfer(juce::MemoryBlock& header)
{
    auto* b = static_cast<juce::uint8*>(header.getData());
    const auto n = juce::jmin(header.getSize(), size_t{4});
    juce::uint32 claimed = 0;
    for (size_t i = 0; i < n; ++i)
        claimed |= static_cast<juce::uint32>(b[i]) << (8 * i);
    if (claimed > kLargestTransfer && claimed <= SampleReceiveBase::maxSampleDataSize)
        for (size_t i = 2; i < n; ++i)
            b[i] = 0;
}

struct Program
{
    Program()
    {
        CTBXSingleton<MessageEngine>::CreateInstance();
        CTBXSingleton<CTBXClipboard>::CreateInstance()->setStore(std::make_unique<ClipboardFileStore>());
        dataCenter = std::make_unique<DataCenter>(nullptr);
        auto& e = ActionEnvironment::get();
        e.getDataCenter = [this] { return dataCenter.get(); };
        e.getUndoManager = [this] { return &undo; };
        e.isParameterChangeEnabled = [] { return false; };
        auto& t = TransferEnvironment::get();
        t.clearTransmitNotices = [] {};
        t.resetCurrentSampleToPlayer = [](bool) {};
        instrument = std::make_shared<SimulatedInstrument>(PlainInstrumentImageFactory(), false);
        access = std::make_unique<SimulatedUsbAccess>(instrument, UsbTiming{kTimingScale, kTimingScale});
        if (access->open() != UsbAccess::opened)
            std::abort();
        UsbSession::setUsbAccess(access.get());
        defaultBank = instrument->getBank(0);
    }

    ~Program()
    {
        UsbSession::setUsbAccess(nullptr);
        access.reset();
    }

    /** Back to the state every input starts from. */
    void reset()
    {
        dataCenter->initialize();
        undo.clearUndoHistory();
        instrument->setBank(0, defaultBank);
        instrument->getWireLog().clear();
        vxfuzz::dispatchPendingMessages();
    }

    juce::UndoManager undo{10000000, 1};
    std::unique_ptr<DataCenter> dataCenter;
    std::shared_ptr<SimulatedInstrument> instrument;
    std::unique_ptr<SimulatedUsbAccess> access;
    SimulatedInstrument::Bank defaultBank;
};

juce::MemoryBlock takeBlock(vxfuzz::InputReader& input)
{
    std::size_t taken = 0;
    const auto* bytes = input.takeBytes(static_cast<std::size_t>(input.takeInt(4096)), taken);
    return juce::MemoryBlock(bytes, taken);
}

/** The default bank with the pieces the input names. */
SimulatedInstrument::Bank bankOf(vxfuzz::InputReader& input, const SimulatedInstrument::Bank& defaultBank)
{
    auto bank = defaultBank;
    bank.parameters = takeBlock(input);
    bank.effect = takeBlock(input);
    while (!input.isEmpty())
    {
        const int item = input.takeByte();
        if (item < 0x80)
        {
            auto& sample = bank.samples[static_cast<size_t>(item % SimulatedInstrument::numSamples)];
            sample.header = takeBlock(input);
            limitTransfer(sample.header);
            sample.parameters = takeBlock(input);
            sample.pcm = takeBlock(input);
        }
        else
        {
            bank.patterns[static_cast<size_t>(item % SimulatedInstrument::numPatterns)] = takeBlock(input);
        }
    }
    return bank;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    static Program program;
    vxfuzz::InputReader input(data, size);
    program.instrument->setBank(0, bankOf(input, program.defaultBank));

    auto& dc = *program.dataCenter;
    // A job that never ends is caught by libFuzzer's time-out (scripts/fuzz sets it).
    const bool succeeded = BankReceive(dc.getCurrentBank(), 0, false, false).execute();
    vxfuzz::dispatchPendingMessages();
    if (!succeeded && dc.isModified())
        std::abort(); // a failed receive changes nothing
    program.reset();
    return 0;
}
