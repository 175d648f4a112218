#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** The operating system's MIDI ports as the port wrapper uses them: one
    client, at most one input port connected to a source and one output port
    bound to a destination. Each step can fail on its own, as the wrapper's
    reasons tell. */
class CTBXMidiPorts
{
public:
    /** Hears the layer's events, on the layer's own threads. */
    class Handler
    {
    public:
        virtual ~Handler() = default;
        /** One packet of bytes from the connected source. */
        virtual void OnPortPacket(const std::uint8_t* bytes, int size) = 0;
        /** The bytes handed to SendSysEx have been sent. */
        virtual void OnPortSendComplete(int size) = 0;
        /** The system's MIDI setup changed. */
        virtual void OnPortSetupChanged() = 0;
    };

    virtual ~CTBXMidiPorts() = default;

    virtual bool CreateClient(const std::string& name, Handler* handler) = 0;
    virtual bool DisposeClient() = 0;

    virtual int GetNumSources() = 0;
    virtual int GetNumDestinations() = 0;
    /** The name of the device that owns the endpoint (empty when none) and the endpoint's own name. */
    virtual void GetSourceName(int index, std::string& device, std::string& endpoint) = 0;
    virtual void GetDestinationName(int index, std::string& device, std::string& endpoint) = 0;

    virtual bool CreateInputPort(const std::string& portName) = 0;
    virtual bool ConnectSource(int index) = 0;
    virtual void DisconnectSource() = 0;
    virtual void DisposeInputPort() = 0;

    /** Creates the output port bound to that destination. */
    virtual bool CreateOutputPort(const std::string& portName, int destination) = 0;
    virtual void DisposeOutputPort() = 0;

    /** Sends one short message at once. */
    virtual bool SendShort(const std::uint8_t* bytes, int size) = 0;
    /** Takes the bytes for sending and returns at once; OnPortSendComplete follows when they are sent. */
    virtual bool SendSysEx(std::vector<std::uint8_t> bytes) = 0;
};
