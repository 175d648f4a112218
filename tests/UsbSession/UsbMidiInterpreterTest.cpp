/*
 * Checks the conversion between MIDI messages and four-byte USB MIDI packets in both directions.
 * The helpers build a fresh interpreter for each call and return its packets as hex text or its
 * callbacks as lines of text, so that a case is a plain comparison of strings. The later tests
 * keep one interpreter over several calls, since they are about state that lasts between blocks:
 * SysEx parts, resets, the size limit and the default cable. A round trip over a range of lengths
 * ties the two directions together.
 */
#include <gtest/gtest.h>

#include "common/UsbSession/UsbMidiInterpreter.h"
#include "tests/UsbSession/Bytes.h"

using namespace usbtest;

namespace
{
/** Records what the interpreter reports, one line per report. */
class Recorder : public UsbMidiInterpreterCallback
{
public:
    // Writes the cable and the bytes, so a note on arrives in the list as "midi 1: 90 3C 64".
    void midiMessageParsed(const juce::MidiMessage& message, int cable) override
    {
        const auto* p = message.getRawData();
        reports.push_back("midi " + std::to_string(cable) + ": " +
                          hex(Bytes(p, p + message.getRawDataSize())));
    }
    int getSysExBlockSize() override { return blockSize; }
    void partialSysExParsed(const juce::uint8* data, int size, bool complete, int cable) override
    {
        // The size is that of the message gathered so far and not of the newest part, which is why
        // the numbers of one SysEx grow from report to report.
        reports.push_back(std::string(complete ? "sysex " : "part ") + std::to_string(cable) + ": " +
                          std::to_string(size));
        // Partial data are reported by size alone; the bytes are kept once the message is whole.
        if (complete)
            completed.push_back(Bytes(data, data + size));
    }

    // The interpreter asks for this through getSysExBlockSize. With 0 it sends no partial reports.
    int blockSize = 64;
    std::vector<std::string> reports;
    std::vector<Bytes> completed;
};

std::string packetsOf(const Bytes& bytes, int cable)
{
    // The recorder is there because the constructor takes a callback; creating packets is not
    // expected to report anything.
    Recorder recorder;
    UsbMidiInterpreter interpreter(&recorder);
    juce::MemoryBlock out;
    interpreter.createPackets(bytes.data(), static_cast<int>(bytes.size()), out, cable, false);
    return hex(out);
}

// The cable is fixed at 1, so each packet made here starts with the digit 1.
std::string packetsOf(const juce::MidiMessage& message)
{
    Recorder recorder;
    UsbMidiInterpreter interpreter(&recorder);
    juce::MemoryBlock out;
    interpreter.createPackets(message, out, 1, false);
    return hex(out);
}

/** A SysEx of n bytes: F0, n - 2 data bytes, F7. */
Bytes sysEx(int n, juce::uint8 fill = 0x11)
{
    // Needs n of at least 2: with 1 the F7 would overwrite the F0, and with 0 there is no front
    // byte to set.
    Bytes bytes(static_cast<size_t>(n), fill);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

std::vector<std::string> parse(const std::vector<Bytes>& blocks,
                               int mode = UsbMidiInterpreter::DropPartialPacket)
{
    Recorder recorder;
    UsbMidiInterpreter interpreter(&recorder);
    interpreter.setPacketProcessMode(mode);
    // One interpreter takes all the blocks in order, so a message or packet cut at the end of a
    // block can go on in the next.
    for (const auto& block : blocks)
        interpreter.parsePackets(block.data(), static_cast<int>(block.size()));
    return recorder.reports;
}
} // namespace

TEST(UsbMidiInterpreter, CreatesPackets)
{
    // In a packet's first byte the high digit is the cable and the low digit the kind: 4 carries
    // three SysEx bytes with more to come, while 5, 6 and 7 end it with one, two or three. Ten
    // bytes therefore give three packets of kind 4 and a last one, 15 0A 00 00, filled up with
    // zeros. Cable 16 is out of range and falls back to the default, which is 0 until it is set.
    const std::pair<std::string, std::string> cases[] = {
        {packetsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1), "14 01 02 03 14 04 05 06 14 07 08 09 15 0A 00 00"},
        {packetsOf({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1), "14 01 02 03 14 04 05 06 17 07 08 09"},
        {packetsOf({1, 2}, 1), "16 01 02 00"},
        {packetsOf({}, 1), ""},
        {packetsOf({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, 1), "14 F0 7E 7F 17 06 01 F7"},
        {packetsOf({1}, 16), "05 01 00 00"},
        {packetsOf({1}, UsbMidiInterpreter::defaultCable), "05 01 00 00"},
        {packetsOf(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100)), "19 90 3C 64"},
        {packetsOf(juce::MidiMessage::noteOff(2, 60, (juce::uint8)0)), "18 81 3C 00"},
        {packetsOf(juce::MidiMessage::controllerEvent(1, 7, 99)), "1B B0 07 63"},
        {packetsOf(juce::MidiMessage::programChange(1, 5)), "1C C0 05 00"},
        {packetsOf(juce::MidiMessage::channelPressureChange(1, 9)), "1D D0 09 00"},
        {packetsOf(juce::MidiMessage::pitchWheel(1, 0x2000)), "1E E0 00 40"},
        {packetsOf(juce::MidiMessage::aftertouchChange(1, 60, 3)), "1A A0 3C 03"},
        {packetsOf(juce::MidiMessage::midiClock()), "1F F8 00 00"},
        {packetsOf(juce::MidiMessage::songPositionPointer(3)), "13 F2 03 00"},
        {packetsOf(juce::MidiMessage(0xF3, 0x01, 0.0)), "12 F3 01 00"},
        {packetsOf(juce::MidiMessage(0xF6, 0.0)), "15 F6 00 00"},
        {packetsOf(juce::MidiMessage::createSysExMessage("\x7D\x01", 2)), "14 F0 7D 01 15 F7 00 00"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);

    Recorder recorder;
    UsbMidiInterpreter interpreter(&recorder);
    juce::MemoryBlock out;
    juce::Array<juce::MidiMessage> messages{juce::MidiMessage::midiStart(), juce::MidiMessage::midiStop()};
    interpreter.createPackets(messages, out, 2, false);
    // With true as the last argument the clock is added behind the two packets already in the
    // block, so all three are compared at once.
    interpreter.createPackets(juce::MidiMessage::midiClock(), out, 2, true);
    EXPECT_EQ(hex(out), "2F FA 00 00 2F FC 00 00 2F F8 00 00");

    // Cables run from 0 to 15, and a number outside that gives -1. Setting 16 as the default is
    // ignored, so the 3 set just before it stays.
    EXPECT_EQ(interpreter.checkCableNumber(16), -1);
    EXPECT_EQ(interpreter.checkCableNumber(-1), -1);
    interpreter.setDefaultCableNumber(3);
    interpreter.setDefaultCableNumber(16);
    EXPECT_EQ(interpreter.checkCableNumber(UsbMidiInterpreter::defaultCable), 3);
}

TEST(UsbMidiInterpreter, ParsesPackets)
{
    using Reports = std::vector<std::string>;
    // Each pair holds what was reported and what is expected. In the interleaved case cable 1
    // collects F0 01 02 F7, 4 bytes, and cable 2 collects F0 03 04 05 F7, 5 bytes; the reports
    // come in the order in which the messages end. In the carry case the packet 16 03 F7 00 is
    // split after its second byte, and the SysEx still counts 5.
    const std::pair<Reports, Reports> cases[] = {
        // A SysEx that fits one packet is complete at once.
        {parse({{0x17, 0xF0, 0x7D, 0xF7}}), {"sysex 1: 3"}},
        // An end on a cable that was not in a SysEx reports only the end packet's bytes.
        {parse({{0x16, 0x01, 0xF7, 0x00}}), {"sysex 1: 2"}},
        // Two cables interleaved packet by packet.
        {parse({{0x14, 0xF0, 1, 2, 0x24, 0xF0, 3, 4, 0x15, 0xF7, 0, 0, 0x26, 5, 0xF7, 0}}),
         {"sysex 1: 4", "sysex 2: 5"}},
        // A block of 10 bytes parses two packets and drops the last 2 bytes.
        {parse({{0x19, 0x90, 0x3C, 0x64, 0x18, 0x80, 0x3C, 0x00, 0x19, 0x90}}),
         {"midi 1: 90 3C 64", "midi 1: 80 3C 00"}},
        // CIN 0 and 1 are reserved; a single byte outside a SysEx is a message.
        {parse({{0x10, 0x90, 0x3C, 0x64, 0x11, 0x90, 0x3C, 0x64, 0x15, 0xF6, 0, 0, 0x1F, 0xFF, 0xFF, 0xFF}}),
         {"midi 1: F6", "midi 1: FF"}},
        // Bytes that are no well-formed message are dropped.
        {parse({{0x19, 0x10, 0x20, 0x30, 0x1C, 0x90, 0x01, 0x00, 0x15, 0xF7, 0, 0}}), {}},
        // A packet starting with F0 starts a new message on its cable.
        {parse({{0x14, 0xF0, 1, 2, 0x14, 3, 4, 5, 0x14, 0xF0, 6, 7, 0x15, 0xF7, 0, 0}}), {"sysex 1: 4"}},
        // The SysEx spans blocks.
        {parse({{0x14, 0xF0, 1, 2}, {0x14, 3, 4, 5}, {0x16, 6, 0xF7, 0}}), {"sysex 1: 8"}},
        // Mode 1 pads a trailing partial packet.
        {parse({{0x19, 0x90, 0x3C, 0x64, 0x1C, 0xC0, 0x05}}, UsbMidiInterpreter::PadPartialPacket),
         {"midi 1: 90 3C 64", "midi 1: C0 05"}},
        // Mode 2 completes it with the next block.
        {parse({{0x14, 0xF0, 1, 2, 0x16, 3}, {0xF7, 0x00, 0x19, 0x90, 0x3C, 0x64}},
               UsbMidiInterpreter::CarryPartialPacket),
         {"sysex 1: 5", "midi 1: 90 3C 64"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
}

TEST(UsbMidiInterpreter, ReportsLongSysExInParts)
{
    Recorder recorder;
    UsbMidiInterpreter interpreter(&recorder);
    juce::MemoryBlock packets;
    const Bytes message = sysEx(200);
    interpreter.createPackets(message.data(), 200, packets, 1, false);
    interpreter.parsePackets(packets);
    // Each packet brings 3 bytes, and a part is reported when the total reaches the next multiple
    // of 64: 64 is passed at 66, 128 at 129, and 192 is met exactly. The last packet holds 2 bytes
    // and completes the 200.
    EXPECT_EQ(recorder.reports,
              (std::vector<std::string>{"part 1: 66", "part 1: 129", "part 1: 192", "sysex 1: 200"}));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(recorder.completed.size(), 1u);
    EXPECT_EQ(recorder.completed[0], message);

    // Without a block size there are no partial reports.
    Recorder quiet;
    quiet.blockSize = 0;
    UsbMidiInterpreter other(&quiet);
    other.parsePackets(packets);
    EXPECT_EQ(quiet.reports, std::vector<std::string>{"sysex 1: 200"});
}

TEST(UsbMidiInterpreter, ResetDropsHalfMessages)
{
    Recorder recorder;
    UsbMidiInterpreter interpreter(&recorder);
    const Bytes start{0x14, 0xF0, 1, 2, 0x14, 3, 4, 5};
    const Bytes end{0x16, 6, 0xF7, 0};
    interpreter.parsePackets(start.data(), 8);
    interpreter.reset(1);
    interpreter.parsePackets(end.data(), 4);
    interpreter.parsePackets(start.data(), 8);
    interpreter.resetAll();
    interpreter.parsePackets(end.data(), 4);
    // The end packet alone carries 06 F7, so 2 bytes are reported both times. A half message that
    // survived the reset would have made it 8, the 6 bytes from start and these 2.
    EXPECT_EQ(recorder.reports, (std::vector<std::string>{"sysex 1: 2", "sysex 1: 2"}));
}

TEST(UsbMidiInterpreter, DropsSysExBeyondTheLimit)
{
    Recorder recorder;
    UsbMidiInterpreter interpreter(&recorder);
    // Turns partial reports off, so an empty list below means that nothing at all was reported.
    recorder.blockSize = 0;
    const Bytes start{0x14, 0xF0, 1, 2};
    const Bytes more{0x14, 1, 2, 3};
    const Bytes end{0x15, 0xF7, 0, 0};
    interpreter.parsePackets(start.data(), 4);
    // The extra packet makes up for the rounding of the division. With a limit of 100, for
    // example, 34 packets bring 102 bytes, on top of the 3 from start.
    for (int i = 0; i < UsbMidiInterpreter::maxSysExSize / 3 + 1; ++i)
        interpreter.parsePackets(more.data(), 4);
    interpreter.parsePackets(end.data(), 4);
    // The end packet of the dropped message is swallowed as well and gives no short SysEx of its
    // own.
    EXPECT_TRUE(recorder.reports.empty());
    // The next message is whole again.
    interpreter.parsePackets(start.data(), 4);
    interpreter.parsePackets(end.data(), 4);
    EXPECT_EQ(recorder.reports, std::vector<std::string>{"sysex 1: 4"});
}

TEST(UsbMidiInterpreter, RoundTripsEverySysExLength)
{
    // The fixed seed gives the same bytes on each run, so a failing length can be repeated.
    juce::Random random(11);
    for (int n = 2; n <= 300; ++n)
    {
        Bytes message = randomBytes(random, n, 0x7F);
        // Set after the random fill, which would otherwise leave arbitrary bytes at both ends.
        message.front() = 0xF0;
        message.back() = 0xF7;
        Recorder recorder;
        UsbMidiInterpreter interpreter(&recorder);
        // The packets are made with defaultCable, so this also takes the default through a full
        // round trip.
        interpreter.setDefaultCableNumber(1);
        juce::MemoryBlock packets;
        interpreter.createPackets(message.data(), n, packets, UsbMidiInterpreter::defaultCable, false);
        // The length is rounded up to whole groups of three, four bytes each: 2 bytes give 4, 4
        // bytes give 8 and 300 bytes give 400.
        ASSERT_EQ(static_cast<int>(packets.getSize()), (n + 2) / 3 * 4);
        interpreter.parsePackets(packets);
        ASSERT_EQ(recorder.completed.size(), 1u) << n;
        EXPECT_EQ(recorder.completed[0], message) << n;
    }
}
