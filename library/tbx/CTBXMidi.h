#pragma once

#include "library/tbx/CSysExBuffer.h"
#include "library/tbx/CTBXMidiListener.h"
#include "library/tbx/CTBXMidiMessage.h"
#include "library/tbx/CTBXMidiPorts.h"

#include <juce_core/juce_core.h>
#include <memory>
#include <string>
#include <vector>

/** Wraps one MIDI client with at most one input and one output port: opens
    endpoints by index or display name, sends short and SysEx messages (SysEx
    asynchronously, with a completion call), splits incoming packets into
    messages, reassembles SysEx across packets and hands everything to its
    listeners. */
class CTBXMidi : private CTBXMidiPorts::Handler
{
public:
    /** The most bytes one incoming SysEx may collect; a longer one is dropped. */
    static constexpr std::size_t kMaxSysExBytes = 1u << 20;

    explicit CTBXMidi(std::unique_ptr<CTBXMidiPorts> ports);
    ~CTBXMidi() override;
    CTBXMidi(const CTBXMidi&) = delete;
    CTBXMidi& operator=(const CTBXMidi&) = delete;

    virtual bool Create(const char* name);
    virtual bool Destroy();

    bool MidiInOpen(int index);
    bool MidiOutOpen(int index);
    bool MidiInOpen(const char* name);
    bool MidiOutOpen(const char* name);
    void MidiInClose();
    void MidiOutClose();
    bool MidiInIsOpen() const { return m_inPortCreated; }
    bool MidiOutIsOpen() const { return m_outPortCreated; }

    int GetNumMidiInDevices();
    int GetNumMidiOutDevices();
    bool GetMidiInDeviceName(int index, char* dst, int size);
    bool GetMidiOutDeviceName(int index, char* dst, int size);

    bool Out(int status, int data1, int data2);
    bool Out(int channel, int status, int data1, int data2);
    bool Out(const CTBXMidiMessage& message);
    bool Out(int size, const unsigned char* bytes);

    bool IsSysExReceiving() const;
    bool IsSysExTransmitting() const;

    void AddListener(CTBXMidiListener* listener);
    void RemoveListener(CTBXMidiListener* listener);
    void ClearListeners();
    void SetListener(CTBXMidiListener* listener);
    CTBXMidiListener* GetListener() const;

    /** The reason text of the last failed Create, Destroy or open. */
    juce::String GetLastReason() const { return m_lastReason; }

    /** Splits one packet into messages and hands them to the listeners. */
    void AnalyzeMidiBuffer(int n, const unsigned char* p);

    static int GetShortMessageLength(int status);
    static int CalcDumpMessageSize(int n);
    static void MidiToMemory(unsigned char* dst, const unsigned char* src, int n);
    static void MemoryToMidi(unsigned char* dst, const unsigned char* src, int n);

private:
    void OnPortPacket(const std::uint8_t* bytes, int size) override;
    void OnPortSendComplete(int size) override;
    void OnPortSetupChanged() override;

    /** Collects SysEx bytes from the packet; returns the bytes consumed. */
    int OnReceivingSysEx(int n, const unsigned char* p);
    void SetSysExReceiving(bool receiving);
    void DropSysEx();
    bool Fail(const char* reason);
    bool OpenByName(const char* name, bool input);
    bool SendShort(int status, int data1, int data2);

    std::unique_ptr<CTBXMidiPorts> m_ports;
    int m_sysExLimit = 2048;
    int m_inIndex = -1;
    int m_outIndex = -1;
    CSysExBuffer m_buffer;
    std::vector<CTBXMidiListener*> m_listeners;
    juce::CriticalSection m_listenerLock;
    juce::CriticalSection m_stateLock;
    bool m_discardingSysEx = false;
    bool m_sysExReceiving = false;
    bool m_sysExTransmitting = false;
    bool m_clientCreated = false;
    bool m_inPortCreated = false;
    bool m_outPortCreated = false;
    juce::String m_lastReason;
};
