#pragma once

#include <deque>
#include <mutex>

#include <juce_core/juce_core.h>

class SysExCommand;

/** What went over the simulated instrument's pipes: every write and IN packet
    with its time and bytes, each SysEx message decoded, raw blocks by size,
    byte totals per direction, a one-line rendering of the exchanges, and the
    protocol violations the instrument noticed. Thread-safe. */
class SimulatedWireLog
{
public:
    enum class Direction
    {
        toDevice,
        toHost
    };

    struct Event
    {
        double timeMs = 0.0;
        Direction direction = Direction::toDevice;
        /** A transfer's first bytes (at most maxBytesPerEvent), or empty. */
        juce::MemoryBlock bytes;
        /** The transfer's size, or the description of a message, raw block or violation. */
        juce::String text;
    };

    /** Events and exchanges beyond these counts push the oldest out. */
    static constexpr size_t maxEvents = 100000;
    static constexpr size_t maxExchanges = 100000;
    static constexpr int maxBytesPerEvent = 64;

    SimulatedWireLog();

    void addTransfer(Direction direction, const void* data, int size);
    void addMessage(Direction direction, const SysExCommand& message, int wireSize);
    void addRawBlock(Direction direction, int size);
    void addMarker();
    void addViolation(const juce::String& text);

    /** The exchanges in one line: ">Name(fields)" sent by the host, "<Name(fields)"
        sent by the instrument, ">raw(n)" and "<raw(n)" for raw blocks. */
    juce::String getExchanges() const;
    juce::StringArray getViolations() const;
    juce::int64 getBytesToDevice() const;
    juce::int64 getBytesToHost() const;
    std::vector<Event> getEvents() const;

    /** Everything, one event per line. */
    juce::String toString() const;
    void clear();

    /** The short form of a message: its name and the fields it carries. */
    static juce::String describe(const SysExCommand& message);

private:
    void add(Direction direction, juce::MemoryBlock bytes, const juce::String& text);
    double now() const;

    const double m_startMs;
    mutable std::mutex m_mutex;
    std::deque<Event> m_events;
    std::deque<juce::String> m_exchanges;
    juce::StringArray m_violations;
    juce::int64 m_bytesToDevice = 0;
    juce::int64 m_bytesToHost = 0;
};
