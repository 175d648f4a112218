#pragma once

#include <array>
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

    /** Events and exchanges beyond these counts push the oldest out. */
    static constexpr size_t maxEvents = 100000;
    static constexpr size_t maxExchanges = 100000;
    /** The bytes kept of one transfer: a whole USB packet. */
    static constexpr int maxBytesPerEvent = 64;

    struct Event
    {
        double timeMs = 0.0;
        Direction direction = Direction::toDevice;
        /** A transfer's size in bytes; 0 for the other events. */
        int size = 0;
        /** A transfer's first bytes. */
        std::array<juce::uint8, maxBytesPerEvent> head{};
        int headSize = 0;
        /** The description of a message, raw block, marker or violation. */
        juce::String text;

        juce::MemoryBlock getBytes() const
        {
            return juce::MemoryBlock(head.data(), static_cast<size_t>(headSize));
        }
    };

    SimulatedWireLog();

    void addTransfer(Direction direction, const void* data, int size);
    void addMessage(Direction direction, const SysExCommand& message, int wireSize);
    void addRawBlock(Direction direction, int size);
    void addMarker();
    void addViolation(const juce::String& text);
    /** Something the instrument did on purpose, an injected fault say. */
    void addNote(const juce::String& text);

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
    Event& add(Direction direction, const juce::String& text);
    double now() const;

    const double m_startMs;
    mutable std::mutex m_mutex;
    std::deque<Event> m_events;
    std::deque<juce::String> m_exchanges;
    juce::StringArray m_violations;
    juce::int64 m_bytesToDevice = 0;
    juce::int64 m_bytesToHost = 0;
};
