// The transport's receive path over the simulated instrument's pipe: a
// receive of the kind the input picks (any messages, one message, one of
// several, or raw data of a given size) is started, then the input's bytes
// arrive as IN packets in pieces whose lengths the input names (markers, raw
// mode and split reads all come from there), and every message the
// transport hands out is taken until it reports silence.

#include <memory>

#include "common/UsbSession/UsbTiming.h"
#include "fuzz/FuzzSupport.h"
#include "platform/simulated/PlainInstrumentImageFactory.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "platform/simulated/SimulatedUsbAccess.h"

namespace
{
/** Durations and time-outs at a small scale: 5000 ms of silence become 5 ms.
    Silence is what most inputs end in, and nothing here needs a reply in time. */
constexpr double kTimingScale = 0.001;

struct Pipe
{
    Pipe()
        : instrument(std::make_shared<SimulatedInstrument>(PlainInstrumentImageFactory(), false)),
          access(instrument, UsbTiming{kTimingScale, kTimingScale})
    {
        access.open();
        access.setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    }

    /** Drops what the transport left unread, so that runs do not mix. */
    void drain()
    {
        juce::HeapBlock<juce::uint8> buffer(DirectUsbAccessBase::rawReadSize);
        int received = 0;
        do
        {
            received = 0;
            instrument->hostRead(buffer.get(), DirectUsbAccessBase::rawReadSize, received, 0,
                                 [] { return false; });
        } while (received > 0);
    }

    std::shared_ptr<SimulatedInstrument> instrument;
    SimulatedUsbAccess access;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    static Pipe pipe;
    auto& access = pipe.access;
    vxfuzz::InputReader input(data, size);

    const int kind = input.takeByte() % 4;
    int maxCount = 1;
    switch (kind)
    {
    case 0:
        maxCount = 1 + input.takeByte() % 8;
        access.startReceiveCommand(maxCount);
        break;
    case 1:
        access.startReceiveSpecificCommand(
            static_cast<SysExCommand::CommandId>(input.takeByte() % SysExCommand::NumCommandIds), 0, nullptr);
        break;
    case 2:
    {
        const auto id =
            (input.takeByte() & 1) != 0 ? SysExCommand::SampleDataDirect : SysExCommand::SequenceDataDirect;
        access.startReceiveSpecificCommand(id, input.takeInt(65536), nullptr);
        break;
    }
    default:
    {
        juce::Array<SysExCommand::CommandId> ids;
        for (int n = 1 + input.takeByte() % 4; n > 0; --n)
            ids.add(static_cast<SysExCommand::CommandId>(input.takeByte() % SysExCommand::NumCommandIds));
        access.startReceiveSpecificCommand(ids, nullptr);
        break;
    }
    }

    while (!input.isEmpty())
    {
        std::size_t taken = 0;
        const auto* piece = input.takeBytes(1 + input.takeByte(), taken);
        if (taken > 0)
            pipe.instrument->injectInBytes(piece, static_cast<int>(taken));
    }

    for (int i = 0; i <= maxCount; ++i)
    {
        auto message = access.waitCommand();
        if (message == nullptr)
            break;
        juce::MemoryBlock encoded;
        message->getSysExData(encoded, true);
    }
    access.stopReceiveCommand();
    pipe.drain();
    return 0;
}
