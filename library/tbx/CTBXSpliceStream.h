#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** A read-only stream of a block of bytes held in memory followed by one
    region of another stream: how a file is presented with a header of our
    own in front of its untouched body. */
class CTBXSpliceStream : public juce::InputStream
{
public:
    /** The stream reads head, then length bytes of source from offset on. */
    CTBXSpliceStream(juce::MemoryBlock head, std::unique_ptr<juce::InputStream> source, juce::int64 offset,
                     juce::int64 length);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

private:
    juce::MemoryBlock m_head;
    std::unique_ptr<juce::InputStream> m_source;
    juce::int64 m_offset;
    juce::int64 m_length;
    juce::int64 m_position = 0;
};
