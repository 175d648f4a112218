#pragma once

#include "library/tbx/CTBXMidiPorts.h"

#include <condition_variable>
#include <deque>
#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>
#include <mutex>
#include <thread>

/** The port wrapper's MIDI ports over JUCE's MidiInput and MidiOutput (ALSA).

    Each message JUCE delivers is one packet; JUCE reassembles SysEx itself.
    JUCE names no owning device, so the device part of a name is empty. It
    reports no setup changes. SysEx goes out on the layer's one sending
    thread, which calls the completion after sendMessageNow. */
class JuceMidiPorts : public CTBXMidiPorts, private juce::MidiInputCallback
{
public:
    JuceMidiPorts() = default;
    ~JuceMidiPorts() override;

    bool CreateClient(const std::string& name, Handler* handler) override;
    bool DisposeClient() override;

    int GetNumSources() override;
    int GetNumDestinations() override;
    void GetSourceName(int index, std::string& device, std::string& endpoint) override;
    void GetDestinationName(int index, std::string& device, std::string& endpoint) override;

    bool CreateInputPort(const std::string& portName) override;
    bool ConnectSource(int index) override;
    void DisconnectSource() override;
    void DisposeInputPort() override;

    bool CreateOutputPort(const std::string& portName, int destination) override;
    void DisposeOutputPort() override;

    bool SendShort(const std::uint8_t* bytes, int size) override;
    bool SendSysEx(std::vector<std::uint8_t> bytes) override;

private:
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;
    void StopSender();
    void SenderLoop();

    Handler* m_handler = nullptr;
    bool m_inputPortCreated = false;
    std::unique_ptr<juce::MidiInput> m_input;
    std::unique_ptr<juce::MidiOutput> m_output;

    std::mutex m_sendMutex;
    std::condition_variable m_sendWake;
    std::deque<std::vector<std::uint8_t>> m_sendQueue;
    bool m_stopSending = false;
    std::thread m_sender;
};
