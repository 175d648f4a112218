#pragma once

#include <chrono>
#include <deque>
#include <vector>

#include <juce_core/juce_core.h>

#include "platform/simulated/SimulatedFaultSwitches.h"

/** The simulated instrument's bulk-in pipe: the USB packets of at most 64
    bytes that wait for the host's reads, each with the time it is ready, cut
    and timed as the reply latency and the faults of an answer shape them.

    Not locked: the instrument holds its lock around every use. */
class SimulatedInQueue
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int usbPacketSize = 64;

    struct Packet
    {
        std::vector<juce::uint8> bytes;
        Clock::time_point readyAt;
        /** The instrument is pulled out when the host reaches this entry. */
        bool unplugHere = false;
    };

    /** Delay of every reply; 0 by default. */
    void setLatencyMs(int ms) { m_latencyMs = ms; }

    /** Queues bytes as they are, in whole USB packets. */
    void add(const juce::uint8* data, int size);
    /** Queues bytes in packets, pieces and times as the shaping asks, ending at
        an unplug entry where it asks for one. */
    void add(const juce::uint8* data, int size, const SimulatedFaultSwitches::Shaping& shaping);

    bool isEmpty() const { return m_packets.empty(); }
    Packet& front() { return m_packets.front(); }
    void popFront() { m_packets.pop_front(); }
    void clear() { m_packets.clear(); }

private:
    std::deque<Packet> m_packets;
    int m_latencyMs = 0;
};
