/*
 * Drives CTBXMidi without real devices. FakeMidiPorts stands in for the system ports and shares a
 * script with the test, which sets failures there and reads back what was opened, sent or
 * disposed. MidiRecorder listens and writes callbacks down as text lines, so a test compares the
 * order and content of events in one step. Input goes straight to AnalyzeMidiBuffer(), while
 * output tests need a created client and an open port.
 */
#include <gtest/gtest.h>

#include "library/tbx/CTBXMidi.h"
#include "library/tbx/TBXUtilities.h"
#include "tests/tbx/FakeMidiPorts.h"
#include "tests/tbx/MidiRecorder.h"

#include <cstring>

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

namespace
{
// The script is declared before midi because the fake ports are built from it, and it outlives
// midi because members are destroyed in reverse order.
struct MidiFixture : ::testing::Test
{
    FakeMidiPorts::Script script;
    CTBXMidi midi{std::make_unique<FakeMidiPorts>(script)};
    MidiRecorder recorder;

    MidiFixture()
    {
        // One endpoint has a device name and the other has none, so both forms of the display name
        // can be tested. Two entries also make 2 the first invalid index.
        script.sources = {{"Box", "Port 1"}, {"", "Port 2"}};
        script.destinations = {{"Box", "Out 1"}, {"", "Out 2"}};
        midi.AddListener(&recorder);
    }

    // Hands over one packet per call, since the places where the data is split are part of what
    // the parser is tested on.
    void Feed(const std::vector<Bytes>& packets)
    {
        for (const auto& packet : packets)
            midi.AnalyzeMidiBuffer(static_cast<int>(packet.size()), packet.data());
    }
};
} // namespace

TEST_F(MidiFixture, ParsesPacketsIntoMessages)
{
    struct Case
    {
        const char* what;
        std::vector<Bytes> packets;
        Lines expected;
    };
    // The number after "receiving" counts the packet's bytes up to the end of the SysEx: in the
    // second case the last packet gives 2, for 05 and F7, without the program change. A clock byte
    // inside a SysEx is counted there, giving 5, but is reported on its own and left out of the 4
    // bytes received. Messages that are cut off produce no "received" or "short" line.
    const std::vector<Case> cases = {
        {"a SysEx then a note-on",
         {{0xF0, 0x01, 0x02, 0xF7, 0x90, 0x3C, 0x64}},
         {"receiving 4", "received F0 01 02 F7", "short 90 3C 64"}},
        {"a SysEx over three packets",
         {{0xF0, 0x01, 0x02}, {0x03, 0x04}, {0x05, 0xF7, 0xC0, 0x05}},
         {"receiving 3", "receiving 2", "receiving 2", "received F0 01 02 03 04 05 F7", "short C0 05"}},
        {"a clock inside a SysEx",
         {{0xF0, 0x01, 0xF8, 0x02, 0xF7}},
         {"short F8", "receiving 5", "received F0 01 02 F7"}},
        {"a SysEx cut by a note-on", {{0xF0, 0x01, 0x90, 0x3C, 0x64}}, {"short 90 3C 64"}},
        {"a lone data byte", {{0x3C, 0xB0, 0x07, 0x64}}, {"short B0 07 64"}},
        {"a short message cut by the packet end", {{0x90, 0x3C}, {0xF8}}, {"short F8"}},
        {"a new SysEx cuts an unfinished one",
         {{0xF0, 0x01}, {0xF0, 0x02, 0xF7}},
         {"receiving 2", "receiving 3", "received F0 02 F7"}},
    };
    for (const auto& c : cases)
    {
        recorder.events.clear();
        Feed(c.packets);
        EXPECT_EQ(recorder.events, c.expected) << c.what;
        // All cases share one parser, so a SysEx left open here would spill into the next case.
        EXPECT_FALSE(midi.IsSysExReceiving()) << c.what;
    }
}

TEST_F(MidiFixture, ReportsReceivingWhileASysExIsOpen)
{
    Feed({{0xF0, 0x01}});
    EXPECT_TRUE(midi.IsSysExReceiving());
    Feed({{0xF7}});
    EXPECT_FALSE(midi.IsSysExReceiving());
}

TEST_F(MidiFixture, DropsASysExOverTheCapAndGoesOn)
{
    // Packets of data bytes without F7 until well past the cap, then a note-on and a short SysEx.
    const Bytes start = {0xF0};
    const Bytes data(64 * 1024, 0x11);
    Feed({start});
    // The division rounds down, so the four extra packets put the total more than three packets
    // past the cap.
    const std::size_t packets = CTBXMidi::kMaxSysExBytes / data.size() + 4;
    for (std::size_t i = 0; i < packets; ++i)
        Feed({data});
    // The state drops back before any F7 has arrived, so an endless SysEx cannot keep the receiver
    // busy.
    EXPECT_FALSE(midi.IsSysExReceiving());
    recorder.events.clear();
    // The first F7 belongs to the dropped SysEx and must produce no event; the messages behind it
    // are parsed as usual.
    Feed({{0xF7, 0x90, 0x3C, 0x64, 0xF0, 0x01, 0xF7}});
    EXPECT_EQ(recorder.events, (Lines{"short 90 3C 64", "receiving 3", "received F0 01 F7"}));
    EXPECT_EQ(recorder.received, 1);
    // A SysEx of exactly the cap still arrives whole.
    Bytes exact(CTBXMidi::kMaxSysExBytes - 1, 0x22);
    // F0 and the cap - 1 data bytes together reach the cap. The closing F7 comes on top, which is
    // why the size checked below is the cap + 1.
    exact.insert(exact.begin(), 0xF0);
    exact.push_back(0xF7);
    Feed({exact});
    EXPECT_EQ(recorder.received, 2);
    EXPECT_EQ(recorder.lastLongSize, CTBXMidi::kMaxSysExBytes + 1);
}

TEST(CTBXMidiPacking, SizesAndPacksSevenBitGroups)
{
    // Each group of up to seven bytes gets one extra byte for its top bits: 7 bytes need 8, and 8
    // bytes start a second group and need 10.
    EXPECT_EQ(CTBXMidi::CalcDumpMessageSize(7), 8);
    EXPECT_EQ(CTBXMidi::CalcDumpMessageSize(8), 10);
    // Only the first byte has its top bit set. It becomes 00, and its bit moves to bit 0 of the
    // leading byte, which is 01.
    const unsigned char src[] = {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    unsigned char packed[8] = {};
    CTBXMidi::MemoryToMidi(packed, src, 7);
    EXPECT_EQ(MidiRecorder::Hex(packed, 8), "01 00 01 02 03 04 05 06");

    for (int n = 0; n <= 50; ++n)
    {
        std::vector<unsigned char> original(static_cast<size_t>(n));
        // Mixes bytes with and without the top bit: the first three are 0x00, 0xAA and 0x4A.
        for (int i = 0; i < n; ++i)
            original[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 37 + 0x85 * (i & 1));
        // The additional last byte is a guard that shows a write past the computed size; the
        // unpacked buffer below has one too.
        std::vector<unsigned char> midiBytes(static_cast<size_t>(CTBXMidi::CalcDumpMessageSize(n)) + 1, 0xEE);
        CTBXMidi::MemoryToMidi(midiBytes.data(), original.data(), n);
        EXPECT_EQ(midiBytes.back(), 0xEE) << n; // nothing written past the size
        for (std::size_t i = 0; i + 1 < midiBytes.size(); ++i)
            EXPECT_LT(midiBytes[i], 0x80) << n;
        std::vector<unsigned char> back(static_cast<size_t>(n) + 1, 0xEE);
        CTBXMidi::MidiToMemory(back.data(), midiBytes.data(), n);
        EXPECT_TRUE(std::equal(original.begin(), original.end(), back.begin())) << n;
        EXPECT_EQ(back.back(), 0xEE) << n;
    }
    // Holds the class method and the free function to the same formula. For 8 bytes it gives 8 +
    // 14 / 7 = 10, and for none it gives 0. ASSERT ends the test at the first difference instead
    // of printing thousands.
    for (int n = 0; n <= 10000; ++n)
    {
        ASSERT_EQ(CTBXMidi::CalcDumpMessageSize(n), calcDumpMessageSize(n)) << n;
        ASSERT_EQ(CTBXMidi::CalcDumpMessageSize(n), n + (n + 6) / 7) << n;
    }
}

TEST_F(MidiFixture, GivesEveryReasonOfCreateDestroyAndTheOpens)
{
    EXPECT_FALSE(midi.Destroy());
    EXPECT_EQ(midi.GetLastReason(), "Client is not created yet.");
    // The name is not valid UTF-8, since 0xC3 must be followed by a continuation byte and 0x28 is
    // not one. The call fails before a client exists, so Create() can be tried again.
    EXPECT_FALSE(midi.Create("\xC3\x28"));
    EXPECT_EQ(midi.GetLastReason(), "Failed to create CFString.");
    script.failCreateClient = true;
    EXPECT_FALSE(midi.Create("TBX"));
    EXPECT_EQ(midi.GetLastReason(), "Failed to call MIDIClientCreate().");
    script.failCreateClient = false;
    EXPECT_TRUE(midi.Create("TBX"));
    EXPECT_FALSE(midi.Create("TBX"));
    EXPECT_EQ(midi.GetLastReason(), "Client is already created.");

    struct OpenCase
    {
        bool input;
        int index;
        // Points to the script flag that makes this step fail; null where the index alone causes
        // the failure.
        bool* failure;
        const char* reason;
    };
    // The reasons are compared letter by letter, so their spelling is part of what callers see and
    // must not change on its own.
    const std::vector<OpenCase> failures = {
        {true, -1, nullptr, "Not found MIDI IN device."},
        {true, 2, nullptr, "Not found MIDI IN device."},
        {true, 0, &script.failCreateInputPort, "Faild to MIDIInputPortCreate()."},
        {true, 0, &script.failConnectSource, "Faild to MIDIPortConnectSource()."},
        {false, -1, nullptr, "Not found MIDI Out device."},
        {false, 2, nullptr, "Not found MIDI Out device."},
        {false, 0, &script.failCreateOutputPort, "Faild to MIDIOutputPortCreate()."},
    };
    for (const auto& c : failures)
    {
        if (c.failure != nullptr)
            *c.failure = true;
        EXPECT_FALSE(c.input ? midi.MidiInOpen(c.index) : midi.MidiOutOpen(c.index)) << c.reason;
        EXPECT_EQ(midi.GetLastReason(), c.reason);
        // Clearing the flag keeps this failure from affecting the next case.
        if (c.failure != nullptr)
            *c.failure = false;
        EXPECT_FALSE(midi.MidiInIsOpen());
        EXPECT_FALSE(midi.MidiOutIsOpen());
        EXPECT_EQ(script.inputPorts, 0) << "the input port is disposed after a failed connect";
    }

    EXPECT_TRUE(midi.MidiInOpen(1));
    EXPECT_FALSE(midi.MidiInOpen(0));
    EXPECT_EQ(midi.GetLastReason(), "MIDI IN already opened.");
    EXPECT_TRUE(midi.MidiOutOpen(1));
    EXPECT_FALSE(midi.MidiOutOpen(0));
    EXPECT_EQ(midi.GetLastReason(), "MIDI OUT already opened.");

    // Both ports are closed before Destroy(), and the script confirms that the input port is gone
    // and no source is connected.
    midi.MidiInClose();
    midi.MidiOutClose();
    EXPECT_EQ(script.inputPorts, 0);
    EXPECT_EQ(script.connectedSource, -1);
    script.failDisposeClient = true;
    EXPECT_FALSE(midi.Destroy());
    EXPECT_EQ(midi.GetLastReason(), "Failed to call MIDIClientDispose().");
    script.failDisposeClient = false;
    // A failed dispose leaves the client in place, so the same call works once the failure is
    // lifted.
    EXPECT_TRUE(midi.Destroy());
}

TEST_F(MidiFixture, OpensEndpointsByDisplayName)
{
    ASSERT_TRUE(midi.Create("TBX"));
    char name[64];
    midi.GetMidiInDeviceName(0, name, sizeof(name));
    EXPECT_STREQ(name, "Box - Port 1");
    midi.GetMidiOutDeviceName(1, name, sizeof(name));
    EXPECT_STREQ(name, " - Out 2");
    // A buffer of 5 holds four characters and the terminating zero, so the name is cut to "Box ".
    midi.GetMidiInDeviceName(0, name, 5);
    EXPECT_STREQ(name, "Box ");

    // The name must match the whole display name. An endpoint without a device name keeps the
    // separator in front, so "Port 2" alone finds nothing.
    EXPECT_FALSE(midi.MidiInOpen("Port 2"));
    EXPECT_TRUE(midi.MidiInOpen(" - Port 2"));
    EXPECT_EQ(script.connectedSource, 1);
    EXPECT_TRUE(midi.MidiOutOpen("Box - Out 1"));
    EXPECT_EQ(script.outputDestination, 0);
}

TEST_F(MidiFixture, SendsShortMessagesOfTheirStatusLength)
{
    EXPECT_FALSE(midi.Out(0x90, 0x3C, 0x64)) << "no output port";
    ASSERT_TRUE(midi.Create("TBX"));
    ASSERT_TRUE(midi.MidiOutOpen(0));
    const std::vector<std::pair<int, std::string>> table = {
        {0x90, "93 3C 64"}, {0xC0, "C3 3C"}, {0xD0, "D3 3C"}, {0xB0, "B3 3C 64"}, {0xE0, "E3 3C 64"},
    };
    for (const auto& [status, expected] : table)
    {
        script.shortSent.clear();
        // The first argument is the channel, of which the low four bits count: 0x13 gives 3. They
        // replace the low bits of the status, so 0x9A goes out as 0x93. Program change and channel
        // pressure leave out the second parameter.
        EXPECT_TRUE(midi.Out(0x13, status | 0x0A, 0x3C, 0x64));
        ASSERT_EQ(script.shortSent.size(), 1u);
        EXPECT_EQ(MidiRecorder::Hex(script.shortSent[0].data(), script.shortSent[0].size()), expected);
    }
    // For statuses from 0xF0 up the length depends on the whole byte, not on its upper half: 0xF1
    // takes 2 bytes, 0xF2 takes 3 and 0xF8 just 1.
    const std::vector<std::pair<int, int>> lengths = {{0xF1, 2}, {0xF3, 2}, {0xF2, 3}, {0xF8, 1},
                                                      {0xFE, 1}, {0xFF, 1}, {0xA0, 3}};
    for (const auto& [status, length] : lengths)
        EXPECT_EQ(CTBXMidi::GetShortMessageLength(status), length) << status;

    script.shortSent.clear();
    EXPECT_TRUE(midi.Out(CTBXMidiMessage(0xB1, 0x07, 0x64, 0)));
    ASSERT_EQ(script.shortSent.size(), 1u);
    EXPECT_EQ(MidiRecorder::Hex(script.shortSent[0].data(), 3), "B1 07 64");
    const std::uint8_t text[] = {'x'};
    EXPECT_FALSE(midi.Out(CTBXMidiMessage(0x01, text, 1, 0))) << "a meta event is not sent";
    EXPECT_FALSE(midi.Out(CTBXMidiMessage()));
    // The count is still 1, so the two refused messages put nothing on the port.
    EXPECT_EQ(script.shortSent.size(), 1u);
}

TEST_F(MidiFixture, SendsSysExAsynchronouslyWithOneCompletion)
{
    const unsigned char sysEx[] = {0xF0, 0x7D, 0x01, 0xF7};
    EXPECT_FALSE(midi.Out(4, sysEx)) << "no output port";
    ASSERT_TRUE(midi.Create("TBX"));
    ASSERT_TRUE(midi.MidiOutOpen(0));
    EXPECT_TRUE(midi.Out(4, sysEx));
    EXPECT_TRUE(midi.IsSysExTransmitting());
    // Out() returns before the data has gone out, so no "sent" event may appear until the fake
    // port completes the send.
    EXPECT_TRUE(recorder.events.empty());
    ASSERT_EQ(script.sysExPending.size(), 1u);
    EXPECT_EQ(MidiRecorder::Hex(script.sysExPending[0].data(), 4), "F0 7D 01 F7");
    FakeMidiPorts::CompleteSend(script);
    EXPECT_FALSE(midi.IsSysExTransmitting());
    EXPECT_EQ(recorder.events, (Lines{"sent 4"}));

    EXPECT_TRUE(midi.Out(CTBXMidiMessage(sysEx, 4, 0))) << "returns the send's result";
    FakeMidiPorts::CompleteSend(script);
    EXPECT_EQ(recorder.events, (Lines{"sent 4", "sent 4"}));
}

TEST_F(MidiFixture, PassesSetupChangesToTheListeners)
{
    MidiRecorder second;
    midi.AddListener(&second);
    ASSERT_TRUE(midi.Create("TBX"));
    // Calls the handler that CTBXMidi registered with the ports, as the system would when devices
    // change.
    script.handler->OnPortSetupChanged();
    EXPECT_EQ(recorder.events, (Lines{"notification 0 0"}));
    EXPECT_EQ(second.events, (Lines{"notification 0 0"}));
    midi.RemoveListener(&recorder);
    EXPECT_EQ(midi.GetListener(), &second);
    midi.SetListener(&recorder);
    EXPECT_EQ(midi.GetListener(), &recorder);
    // The second recorder is destroyed when this test body ends, before the fixture's midi, so no
    // pointer to it may stay in the list.
    midi.ClearListeners();
    EXPECT_EQ(midi.GetListener(), nullptr);
}

TEST_F(MidiFixture, DestructionClosesThePortsThenTheClient)
{
    {
        CTBXMidi local(std::make_unique<FakeMidiPorts>(script));
        ASSERT_TRUE(local.Create("TBX"));
        ASSERT_TRUE(local.MidiInOpen(0));
        ASSERT_TRUE(local.MidiOutOpen(0));
        // Drops the steps of creating and opening, so the comparison below sees just what the
        // destructor does.
        script.steps.clear();
    }
    // The source is disconnected while the input port still exists, and the client goes last
    // because the ports belong to it.
    EXPECT_EQ(script.steps, (Lines{"out port disposed", "disconnect", "in port disposed", "dispose"}));
}

TEST(CTBXMidiMessage, AccessorsFollowTheMessageForm)
{
    const std::uint8_t text[] = {'T', 'i', 't', 'l', 'e'};
    // The type keeps seven bits, so 0x83 is read back as 0x03.
    const CTBXMidiMessage meta(0x83, text, 5, 7);
    EXPECT_TRUE(meta.isMetaEvent());
    EXPECT_EQ(meta.getMetaEventType(), 0x03);
    EXPECT_EQ(meta.getMetaEventSize(), 5);
    ASSERT_NE(meta.getMetaEventData(), nullptr);
    char dst[4];
    // Text that is too long is cut to three characters plus the terminating zero, and the call
    // still reports success.
    EXPECT_TRUE(meta.getMetaEventString(dst, sizeof(dst)));
    EXPECT_STREQ(dst, "Tit");
    EXPECT_EQ(meta.getStatusByte(), 0);
    EXPECT_EQ(meta.getChannel(), 0);
    EXPECT_EQ(CTBXMidiMessage(0x01, nullptr, 0, 0).getMetaEventData(), nullptr);

    struct Row
    {
        CTBXMidiMessage message;
        int status, p1, p2, channel;
        bool note, noteOn, noteOff, cc, bend, program, sysEx, clock;
    };
    const std::uint8_t sysExBytes[] = {0xF0, 0x01, 0xF7};
    // Covers one message of each form. A SysEx gives its second and third bytes as parameters,
    // here 1 and 0xF7. System messages report channel 0, although the low bits of 0xF8 would read
    // as 8.
    const std::vector<Row> rows = {
        {CTBXMidiMessage(), 0, 0, 0, 0, false, false, false, false, false, false, false, false},
        {CTBXMidiMessage(0x95, 0x3C, 0x64, 0), 0x95, 0x3C, 0x64, 5, true, true, false, false, false, false,
         false, false},
        {CTBXMidiMessage(0x8F, 0x3C, 0), 0x8F, 0x3C, 0, 15, true, false, true, false, false, false, false,
         false},
        {CTBXMidiMessage(0xB2, 7, 9, 0), 0xB2, 7, 9, 2, false, false, false, true, false, false, false,
         false},
        {CTBXMidiMessage(0xE1, 1, 64, 0), 0xE1, 1, 64, 1, false, false, false, false, true, false, false,
         false},
        {CTBXMidiMessage(0xC4, 3, 0), 0xC4, 3, 0, 4, false, false, false, false, false, true, false, false},
        {CTBXMidiMessage(sysExBytes, 3, 0), 0xF0, 1, 0xF7, 0, false, false, false, false, false, false, true,
         false},
        {CTBXMidiMessage(0xF8, 0), 0xF8, 0, 0, 0, false, false, false, false, false, false, false, true},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto& r = rows[i];
        EXPECT_EQ(r.message.getStatusByte(), r.status) << i;
        EXPECT_EQ(r.message.getParam1(), r.p1) << i;
        EXPECT_EQ(r.message.getParam2(), r.p2) << i;
        EXPECT_EQ(r.message.getChannel(), r.channel) << i;
        EXPECT_EQ(r.message.isNote(), r.note) << i;
        EXPECT_EQ(r.message.isNoteOn(), r.noteOn) << i;
        EXPECT_EQ(r.message.isNoteOff(), r.noteOff) << i;
        EXPECT_EQ(r.message.isControlChange(), r.cc) << i;
        EXPECT_EQ(r.message.isPitchBend(), r.bend) << i;
        EXPECT_EQ(r.message.isProgramChange(), r.program) << i;
        EXPECT_EQ(r.message.isSysEx(), r.sysEx) << i;
        EXPECT_EQ(r.message.isClock(), r.clock) << i;
        EXPECT_FALSE(r.message.isMetaEvent()) << i;
        EXPECT_EQ(r.message.getMetaEventType(), -1) << i;
    }
    CTBXMidiMessage note(0x90, 0x3C, 0x64, 0);
    // Only the low four bits of the channel are used: 0x1E becomes 0x0E and the status 0x9E.
    note.setChannel(0x1E);
    EXPECT_EQ(note.getStatusByte(), 0x9E);
    CTBXMidiMessage clock(0xF8, 0);
    // A clock message has no channel, and writing one into its low bits would turn it into a
    // different message.
    clock.setChannel(3);
    EXPECT_EQ(clock.getStatusByte(), 0xF8);

    CTBXMidiMessage copy(0x90, 1, 2, 99);
    // Assigning an empty message must also clear the size and the timestamp of 99, not just the
    // status.
    copy = CTBXMidiMessage();
    EXPECT_EQ(copy.GetSize(), 0u);
    EXPECT_EQ(copy.GetTimestamp(), 0);
}
