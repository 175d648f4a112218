#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "common/UsbSession/UsbMidiInterpreterCallback.h"

/** Turns byte strings and MIDI messages into USB-MIDI 1.0 event packets, and
    received packets back into MIDI messages and SysEx messages, reassembling
    SysEx separately for each of the 16 virtual cables.

    Long SysEx messages are reported in parts while they arrive, every
    getSysExBlockSize() bytes, so that the receiver can show progress. Not
    locked: one thread parses, and creating packets reads only the default
    cable, which is set once. */
class UsbMidiInterpreter
{
public:
    /** What happens to a trailing partial packet at the end of a parsed block. */
    enum PacketProcessMode
    {
        DropPartialPacket = 0,  ///< dropped
        PadPartialPacket = 1,   ///< padded with zero bytes to a whole packet and parsed
        CarryPartialPacket = 2, ///< kept and completed with the first bytes of the next block
        NumPacketProcessModes
    };

    /** A cable argument of this value means the default cable. */
    static constexpr int defaultCable = 4096;
    static constexpr int numCables = 16;
    /** A SysEx message longer than this is dropped instead of growing without bound. */
    static constexpr int maxSysExSize = 1 << 20;

    /** MIDI bytes carried by a packet, by code index number. */
    static const int MidiDataSizeInPacket[16];

    explicit UsbMidiInterpreter(UsbMidiInterpreterCallback* callback);

    void resetAll();
    /** Resets one cable (defaultCable: the default one) and the carried remainder. */
    void reset(int cable);

    /** defaultCable gives the default cable; 0-15 as it is; anything else -1. */
    int checkCableNumber(int cable) const;
    void setDefaultCableNumber(int cable);
    int getDefaultCableNumber() const { return m_defaultCable; }

    void setPacketProcessMode(int mode);
    int getPacketProcessMode() const { return m_mode; }

    /** Packs count bytes as SysEx packets (CIN 4, then 5, 6 or 7 for the last one),
        whatever they hold. */
    void createPackets(const void* bytes, int count, juce::MemoryBlock& out, int cable, bool append) const;
    void createPackets(const juce::MemoryBlock& block, juce::MemoryBlock& out, int cable, bool append) const;
    /** A SysEx message is packed with its F0 and F7; any other message makes one packet. */
    void createPackets(const juce::MidiMessage& message, juce::MemoryBlock& out, int cable,
                       bool append) const;
    void createPackets(const juce::Array<juce::MidiMessage>& messages, juce::MemoryBlock& out, int cable,
                       bool append) const;

    void parsePackets(const juce::MemoryBlock& block);
    void parsePackets(const void* data, int size);

private:
    struct CableState
    {
        bool inSysEx = false;
        bool discarding = false;
        int lastReportedSize = 0;
        std::vector<juce::uint8> buffer;
    };

    void parsePacket(const juce::uint8* packet);
    void appendSysEx(CableState& state, const juce::uint8* bytes, int count);
    void endSysEx(CableState& state, const juce::uint8* bytes, int count, int cable);
    void reportShortMessage(const juce::uint8* bytes, int count, int cable);
    static void resetCable(CableState& state);

    UsbMidiInterpreterCallback* m_callback;
    int m_mode = DropPartialPacket;
    int m_defaultCable = 0;
    CableState m_cables[numCables];
    juce::MemoryBlock m_remainder;
};
