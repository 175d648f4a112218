#pragma once

class CTBXMidi;
class CTBXMidiMessage;

/** Hears what a CTBXMidi receives and sends. Called on the port layer's
    threads under the wrapper's listener lock: a listener must not add or
    remove listeners from inside a call. */
class CTBXMidiListener
{
public:
    virtual ~CTBXMidiListener() = default;
    virtual void OnTBXMidiInShortMessage(CTBXMidi*, const CTBXMidiMessage&) {}
    virtual void OnTBXMidiInLongMessageReceived(CTBXMidi*, const CTBXMidiMessage&) {}
    virtual void OnTBXMidiInLongMessageReceiving(CTBXMidi*, int, const unsigned char*) {}
    virtual void OnTBXMidiOutSysExSendComplete(CTBXMidi*, int) {}
    virtual void OnTBXMidiNotification(CTBXMidi*, int, int) {}
};
