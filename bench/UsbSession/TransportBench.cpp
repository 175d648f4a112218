// USB transport benchmark: the host side of the transport (packetising,
// the receive thread, reassembly and raw data) against the simulated
// instrument without a bus limit, so that the figures show what the transport
// itself costs. A sample that fills a bank's whole sample memory is written
// and read back as raw data, and the 2420-byte bank block travels as SysEx
// many times. Prints wall time and throughput, best of the rounds, and checks
// every byte. --quick runs one small round.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/simulated/SimulatedUsbAccess.h"

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The awaited ids are registered before the request goes out, so that a reply that comes at once
// already has its receiver. Null means that the send failed or that no awaited reply came.
std::unique_ptr<SysExCommand> exchange(UsbAccess& access, SysExCommand request,
                                       juce::Array<SysExCommand::CommandId> awaited, int blockSize = 0)
{
    access.startReceiveSpecificCommand(awaited, nullptr);
    if (!access.sendCommand(request, blockSize, nullptr))
        return nullptr;
    auto reply = access.waitCommand();
    access.stopReceiveCommand();
    return reply;
}

// Each direction is timed from its header exchange to the end of its data, so the figures include
// the handshakes. The read relies on the write before it, because its data must equal pcm.
bool sampleRoundTrip(UsbAccess& access, const juce::MemoryBlock& pcm, double& writeSeconds,
                     double& readSeconds)
{
    const auto size = static_cast<juce::uint32>(pcm.getSize());
    juce::MemoryBlock header(8);
    auto* h = static_cast<juce::uint8*>(header.getData());
    // The size goes out lowest byte first: 1 << 20 (0x100000) becomes 00 00 10 00.
    for (int i = 0; i < 4; ++i)
        h[i] = static_cast<juce::uint8>(size >> (8 * i));
    h[4] = 0xB0;
    h[5] = 0x04;
    h[6] = 0x01;
    h[7] = 0xFF;

    SysExCommand headerDump(SysExCommand::SampleHeaderDump, header);
    headerDump.setParameter(SysExCommand::Sample, 0);
    auto start = Clock::now();
    if (exchange(access, headerDump, {SysExCommand::Reply27}) == nullptr)
        return false;
    // The raw data is the one request sent with a block size; the others leave it at 0.
    if (exchange(access, SysExCommand(SysExCommand::SampleDataDirect, pcm), {SysExCommand::Reply21},
                 DirectUsbAccessBase::rawReadSize) == nullptr)
        return false;
    writeSeconds = secondsSince(start);

    SysExCommand headerRequest(SysExCommand::RequestSampleHeader);
    start = Clock::now();
    if (exchange(access, headerRequest, {SysExCommand::SampleHeaderDump}) == nullptr)
        return false;
    // Raw data is awaited by its length as well as its id, which exchange() cannot pass on, so the
    // same steps are written out here.
    access.startReceiveSpecificCommand(SysExCommand::SampleDataDirect, static_cast<int>(size), nullptr);
    SysExCommand dataRequest(SysExCommand::RequestSampleData);
    if (!access.sendCommand(dataRequest, 0, nullptr))
        return false;
    auto data = access.waitCommand();
    access.stopReceiveCommand();
    readSeconds = secondsSince(start);
    // The comparison comes after the clock is read, so its cost stays out of the read time.
    return data != nullptr && data->getDataRef() == pcm;
}

// Gives the time of all count exchanges together, which main() divides. A reply counts only with
// the full block size; its contents are not compared.
bool bankBlocks(UsbAccess& access, int count, double& seconds)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
    {
        auto reply = exchange(access, SysExCommand(SysExCommand::RequestCurrentBankData),
                              {SysExCommand::CurrentBankDataDump});
        if (reply == nullptr || reply->getDataRef().getSize() != SimulatedInstrument::bankBlockSize)
            return false;
    }
    seconds = secondsSince(start);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 1 : 5;
    const int sampleSize = quick ? 1 << 20 : SimulatedInstrument::sampleMemorySize;
    const int blocks = quick ? 20 : 500;

    auto instrument = std::make_shared<SimulatedInstrument>();
    SimulatedUsbAccess access(instrument);
    if (access.open() != 0)
        return 1;
    access.setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);

    juce::MemoryBlock pcm(static_cast<size_t>(sampleSize));
    auto* p = static_cast<juce::uint8*>(pcm.getData());
    // The product alone would repeat every 256 bytes. The second term moves the pattern on by one
    // every 4096 bytes (byte 0 is 0, byte 4096 is 1), so that data put in the wrong block shows
    // up. Unsigned arithmetic may wrap here without changing the low byte.
    for (int i = 0; i < sampleSize; ++i)
        p[i] = static_cast<juce::uint8>(
            (static_cast<unsigned>(i) * 7919u + static_cast<unsigned>(i) / 4096u) & 0xFFu);

    // Starting values far above any real round, so that the first round replaces them.
    double bestWrite = 1e9, bestRead = 1e9, bestBlocks = 1e9;
    for (int round = 0; round < rounds; ++round)
    {
        double write = 0, read = 0, blockSeconds = 0;
        // A failed sample trip skips the bank blocks, and the wire log is printed as it stood at
        // the failure.
        if (!sampleRoundTrip(access, pcm, write, read) || !bankBlocks(access, blocks, blockSeconds))
        {
            std::printf("transport round trip FAILED\n%s", instrument->getWireLog().toString().toRawUTF8());
            return 1;
        }
        bestWrite = std::min(bestWrite, write);
        bestRead = std::min(bestRead, read);
        bestBlocks = std::min(bestBlocks, blockSeconds);
        // Emptied after each good round, so that a failure prints the exchanges of its own round
        // alone.
        instrument->getWireLog().clear();
    }

    // Decimal megabytes: 1,048,576 bytes count as 1.048576 MB.
    const double mb = sampleSize / 1e6;
    std::printf("USB transport over the simulated instrument (no bus limit), best of %d\n", rounds);
    std::printf("  sample write  %9d bytes  %8.3f s  %8.1f MB/s\n", sampleSize, bestWrite, mb / bestWrite);
    std::printf("  sample read   %9d bytes  %8.3f s  %8.1f MB/s\n", sampleSize, bestRead, mb / bestRead);
    // Total time over the number of blocks: 500 blocks in 0.25 s print as 0.500 ms each.
    std::printf("  bank block    %9d x      %8.3f s  %8.3f ms each\n", blocks, bestBlocks,
                1000.0 * bestBlocks / blocks);
    std::printf("  (USB full-speed bulk moves %.0f bytes/s: %.1f s for this sample)\n",
                SimulatedInstrument::fullSpeedBulkBytesPerSecond,
                sampleSize / SimulatedInstrument::fullSpeedBulkBytesPerSecond);
    access.close();
    return 0;
}
