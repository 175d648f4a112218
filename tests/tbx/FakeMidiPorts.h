/*
 * Lets a test play the MIDI system's part without any device. All state lives in a Script owned by
 * the test, which therefore has to outlive the ports. Calls that create, connect or dispose are
 * logged first, then checked against their failure flag if they have one, and only then change the
 * state. In the other direction, the test reaches the code under test through the handler stored
 * by CreateClient.
 */
#pragma once

#include "library/tbx/CTBXMidiPorts.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

/** Scripted MIDI ports: named endpoints, a failure for each step, the sent
    bytes recorded, and packets, send completions and setup changes played
    in by the test. */
class FakeMidiPorts : public CTBXMidiPorts
{
public:
    struct Endpoint
    {
        std::string device;
        std::string name;
    };

    /** What the test sets and reads; shared with the test after the wrapper takes the ports. */
    struct Script
    {
        std::vector<Endpoint> sources;
        std::vector<Endpoint> destinations;
        // The flags are read at each call, so a test can let a step succeed once and fail later.
        bool failCreateClient = false;
        bool failDisposeClient = false;
        bool failCreateInputPort = false;
        bool failConnectSource = false;
        bool failCreateOutputPort = false;

        // Set from a successful CreateClient until a successful DisposeClient; events can be
        // played in only during that time.
        Handler* handler = nullptr;
        // A count rather than a flag: a port never disposed leaves 1, and one disposed twice gives
        // -1.
        int inputPorts = 0; // created and not yet disposed
        // Here and in outputDestination, -1 means none.
        int connectedSource = -1;
        int outputDestination = -1;
        std::vector<std::vector<std::uint8_t>> shortSent;
        std::vector<std::vector<std::uint8_t>> sysExPending;
        // One line per setup or teardown call, in order and including failed ones, such as
        // "connect 0". Sends are not logged here.
        std::vector<std::string> steps;
    };

    explicit FakeMidiPorts(Script& script) : m_script(script) {}

    bool CreateClient(const std::string& name, Handler* handler) override
    {
        m_script.steps.push_back("create " + name);
        if (m_script.failCreateClient)
            return false;
        m_script.handler = handler;
        return true;
    }
    bool DisposeClient() override
    {
        m_script.steps.push_back("dispose");
        // A failed dispose keeps the handler, so events can still arrive afterwards.
        if (m_script.failDisposeClient)
            return false;
        m_script.handler = nullptr;
        return true;
    }
    int GetNumSources() override { return static_cast<int>(m_script.sources.size()); }
    int GetNumDestinations() override { return static_cast<int>(m_script.destinations.size()); }
    void GetSourceName(int index, std::string& device, std::string& endpoint) override
    {
        // A bad index throws std::out_of_range; a negative one turns into a huge size_t and is
        // caught the same way.
        device = m_script.sources.at(static_cast<size_t>(index)).device;
        endpoint = m_script.sources.at(static_cast<size_t>(index)).name;
    }
    void GetDestinationName(int index, std::string& device, std::string& endpoint) override
    {
        device = m_script.destinations.at(static_cast<size_t>(index)).device;
        endpoint = m_script.destinations.at(static_cast<size_t>(index)).name;
    }
    bool CreateInputPort(const std::string& portName) override
    {
        m_script.steps.push_back("in port " + portName);
        if (m_script.failCreateInputPort)
            return false;
        ++m_script.inputPorts;
        return true;
    }
    bool ConnectSource(int index) override
    {
        m_script.steps.push_back("connect " + std::to_string(index));
        if (m_script.failConnectSource)
            return false;
        m_script.connectedSource = index;
        return true;
    }
    void DisconnectSource() override
    {
        m_script.steps.push_back("disconnect");
        m_script.connectedSource = -1;
    }
    void DisposeInputPort() override
    {
        m_script.steps.push_back("in port disposed");
        --m_script.inputPorts;
    }
    bool CreateOutputPort(const std::string& portName, int destination) override
    {
        m_script.steps.push_back("out port " + portName + " " + std::to_string(destination));
        if (m_script.failCreateOutputPort)
            return false;
        m_script.outputDestination = destination;
        return true;
    }
    void DisposeOutputPort() override
    {
        m_script.steps.push_back("out port disposed");
        m_script.outputDestination = -1;
    }
    bool SendShort(const std::uint8_t* bytes, int size) override
    {
        // Copies the bytes, so the caller may reuse its buffer at once.
        m_script.shortSent.emplace_back(bytes, bytes + size);
        return true;
    }
    bool SendSysEx(std::vector<std::uint8_t> bytes) override
    {
        // Accepts the message but does not complete it; it waits here until the test calls
        // CompleteSend.
        m_script.sysExPending.push_back(std::move(bytes));
        return true;
    }

    /** Completes the oldest pending SysEx send, as the port's thread would. */
    static void CompleteSend(Script& script)
    {
        // Needs a pending message and a stored handler. The message is copied and removed before
        // the callback, so a handler that sends the next SysEx from inside it finds the finished
        // one already gone.
        const auto bytes = script.sysExPending.front();
        script.sysExPending.erase(script.sysExPending.begin());
        script.handler->OnPortSendComplete(static_cast<int>(bytes.size()));
    }

private:
    Script& m_script;
};
