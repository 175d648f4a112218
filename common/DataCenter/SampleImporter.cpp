/*
 * Fills an AudioBuffer from an importer whose open() has already succeeded, since the channel
 * count, length and rate come from it. The subclass's read() delivers the frames, and its short
 * count is the only sign of an end, cancel or failure.
 */
#include "common/DataCenter/SampleImporter.h"

#include "common/DataCenter/AudioBuffer.h"
#include "common/DataCenter/LargePageAdvice.h"

SampleImporter::SampleImporter(std::unique_ptr<juce::InputStream> stream) : m_stream(std::move(stream))
{
    jassert(m_stream != nullptr);
}

SampleImporter::~SampleImporter() = default;

bool SampleImporter::readAll(AudioBuffer& buffer)
{
    const int channels = getNumChannels();
    const int total = getNumFrames();
    // The pointer array below has room for two channels.
    if (channels < 1 || channels > 2)
        return false;
    buffer.setSize(channels, total + 1, getSampleRate());
    LargePageAdvice::apply(buffer);
    if (buffer.getNumChannels() != channels)
        return false;
    int position = 0;
    while (position < total)
    {
        // 100000 frames are read as 48000, 48000 and 4000.
        const int block = juce::jmin(kBlockFrames, total - position);
        float* pointers[2] = {buffer.getWritePointer(0, position),
                              channels == 2 ? buffer.getWritePointer(1, position) : nullptr};
        const int got = read(pointers, block);
        position += got;
        if (got < block)
            break;
    }
    // The guard frame is zeroed even after a short read.
    for (int channel = 0; channel < channels; ++channel)
        buffer.getWritePointer(channel)[total] = 0.0f;
    buffer.modified();
    return position == total && !isCanceled();
}
