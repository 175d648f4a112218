/*
 * Turns the callbacks of CTBXMidi into text lines, appended to one list in call order, so that a
 * test can compare a whole sequence. Long messages also update counters and a size, which hold
 * what the lines leave out.
 */
#pragma once

#include "library/tbx/CTBXMidi.h"

#include <string>
#include <vector>

/** A listener that writes down every call as a line of text, bytes in hex. */
class MidiRecorder : public CTBXMidiListener
{
public:
    static std::string Hex(const unsigned char* bytes, std::size_t n)
    {
        static const char* digits = "0123456789ABCDEF";
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
        {
            if (i > 0)
                text += ' ';
            /* High half first: 0xF0 gives digits 15 and 0, so "F0". */
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        return text;
    }

    void OnTBXMidiInShortMessage(CTBXMidi*, const CTBXMidiMessage& m) override
    {
        events.push_back("short " + Hex(m.GetBytes(), m.GetSize()));
    }
    void OnTBXMidiInLongMessageReceived(CTBXMidi*, const CTBXMidiMessage& m) override
    {
        ++received;
        lastLongSize = m.GetSize();
        /* Beyond 64 bytes only the size is kept: 65 bytes give "received 65 bytes". */
        events.push_back(m.GetSize() > 64 ? "received " + std::to_string(m.GetSize()) + " bytes"
                                          : "received " + Hex(m.GetBytes(), m.GetSize()));
    }
    void OnTBXMidiInLongMessageReceiving(CTBXMidi*, int count, const unsigned char*) override
    {
        /* Counted before the size check, so progress calls beyond 64 bytes still show here
           although they add no line. */
        ++receiving;
        if (count <= 64)
            events.push_back("receiving " + std::to_string(count));
    }
    void OnTBXMidiOutSysExSendComplete(CTBXMidi*, int size) override
    {
        events.push_back("sent " + std::to_string(size));
    }
    void OnTBXMidiNotification(CTBXMidi*, int a, int b) override
    {
        events.push_back("notification " + std::to_string(a) + " " + std::to_string(b));
    }

    std::vector<std::string> events;
    int received = 0;
    int receiving = 0;
    unsigned int lastLongSize = 0;
};
