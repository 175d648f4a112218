/*
 * Drives CTBXMidi over the real JUCE ports where none exist: creating and destroying succeed,
 * while opening by index or name and sending return false.
 */
#include <gtest/gtest.h>

#include "library/tbx/CTBXMidi.h"
#include "platform/linux/midi/JuceMidiPorts.h"

// This machine and CI have no MIDI ports: JUCE lists none, and every open fails cleanly.
TEST(JuceMidiPorts, ListsNothingAndFailsToOpenWithoutPorts)
{
    if (juce::MidiInput::getAvailableDevices().size() > 0 ||
        juce::MidiOutput::getAvailableDevices().size() > 0)
        GTEST_SKIP() << "this machine has MIDI ports";
    CTBXMidi midi(std::make_unique<JuceMidiPorts>());
    ASSERT_TRUE(midi.Create("TBX"));
    EXPECT_EQ(midi.GetNumMidiInDevices(), 0);
    EXPECT_EQ(midi.GetNumMidiOutDevices(), 0);
    EXPECT_FALSE(midi.MidiInOpen(0));
    // The reason is read right after its own call, because the failed output open below leaves a
    // different text.
    EXPECT_EQ(midi.GetLastReason(), "Not found MIDI IN device.");
    EXPECT_FALSE(midi.MidiOutOpen(0));
    EXPECT_EQ(midi.GetLastReason(), "Not found MIDI Out device.");
    EXPECT_FALSE(midi.MidiInOpen(" - Port"));
    const unsigned char sysEx[] = {0xF0, 0x01, 0xF7};
    EXPECT_FALSE(midi.Out(3, sysEx));
    EXPECT_TRUE(midi.Destroy());
}
