// The USB-MIDI event packet interpreter, fed whatever a device sends: the
// first byte picks the partial-packet mode, the report block size and the
// default cable, then the input is parsed in pieces whose lengths the input
// names. Every report must stay within the interpreter's limits.

#include <cstdlib>

#include "common/UsbSession/UsbMidiInterpreter.h"
#include "fuzz/FuzzSupport.h"

namespace
{
struct Checker : UsbMidiInterpreterCallback
{
    void midiMessageParsed(const juce::MidiMessage& message, int cable) override
    {
        if (cable < 0 || cable >= UsbMidiInterpreter::numCables || message.getRawDataSize() <= 0)
            std::abort();
    }

    int getSysExBlockSize() override { return blockSize; }

    void partialSysExParsed(const juce::uint8* data, int size, bool complete, int cable) override
    {
        (void)complete;
        if (cable < 0 || cable >= UsbMidiInterpreter::numCables || size <= 0 ||
            size > UsbMidiInterpreter::maxSysExSize)
            std::abort();
        volatile juce::uint8 last = data[size - 1]; // the whole report is readable
        (void)last;
    }

    int blockSize = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::InputReader input(data, size);
    const int setup = input.takeByte();
    Checker checker;
    checker.blockSize = (setup & 0x0C) == 0 ? 0 : (1 << ((setup >> 2) & 0x03)) * 16;
    UsbMidiInterpreter interpreter(&checker);
    interpreter.setPacketProcessMode(setup % UsbMidiInterpreter::NumPacketProcessModes);
    interpreter.setDefaultCableNumber((setup >> 4) & 0x0F);
    while (!input.isEmpty())
    {
        const int pieceSize = input.takeByte();
        std::size_t taken = 0;
        const auto* piece = input.takeBytes(static_cast<std::size_t>(pieceSize), taken);
        // The exact size, so that reads past the piece are caught.
        const juce::MemoryBlock block(piece, taken);
        interpreter.parsePackets(block);
    }
    juce::MemoryBlock out;
    interpreter.createPackets(data, static_cast<int>(size), out, UsbMidiInterpreter::defaultCable, false);
    return 0;
}
