#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Receives what a UsbMidiInterpreter parses from USB-MIDI event packets. */
class UsbMidiInterpreterCallback
{
public:
    virtual ~UsbMidiInterpreterCallback() = default;

    /** A complete message that is not SysEx, received on that cable. */
    virtual void midiMessageParsed(const juce::MidiMessage& message, int cable) = 0;

    /** How many SysEx bytes accumulate between two partial reports; 0 or less: none. */
    virtual int getSysExBlockSize() = 0;

    /** The SysEx bytes received so far on that cable, from F0; complete once the
        message has ended (F7 included). */
    virtual void partialSysExParsed(const juce::uint8* data, int size, bool complete, int cable) = 0;
};
