#pragma once

#include <cstddef>
#include <cstdint>

#include <juce_core/juce_core.h>

/** What every fuzz target shares: a private set of user folders, the
    program's resources and services, and the input written as a file. */
namespace vxfuzz
{
/** Once per process: points HOME, XDG_CONFIG_HOME and TMPDIR at a fresh
    folder (removed at exit), finds the resources, makes this thread the
    message thread and creates the text, file type and audio buffer services. */
void initialise();

/** A folder of the process's own for the files the targets write. */
juce::File getScratchFolder();

/** Replaces the file's content with the bytes; false when that failed. */
bool writeFile(const juce::File& file, const std::uint8_t* data, std::size_t size);

/** Whether two blocks hold the same bytes (JUCE's comparison passes a null
    pointer to memcmp for empty blocks). */
bool isSame(const juce::MemoryBlock& a, const juce::MemoryBlock& b);

/** Delivers every message posted so far, so that none pile up. */
void dispatchPendingMessages();

/** Reads the input as a sequence of small choices and byte runs. */
class InputReader
{
public:
    InputReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool isEmpty() const { return m_position >= m_size; }
    std::size_t getRemaining() const { return m_size - m_position; }
    /** The next byte, or 0 past the end. */
    std::uint8_t takeByte();
    /** A number in [0, bound) made of the next byte or two; 0 when bound is 0. */
    int takeInt(int bound);
    /** At most count bytes; fewer at the end. */
    const std::uint8_t* takeBytes(std::size_t count, std::size_t& taken);
    /** Everything left. */
    const std::uint8_t* takeRest(std::size_t& taken) { return takeBytes(getRemaining(), taken); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};
} // namespace vxfuzz
