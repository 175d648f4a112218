#include "common/DataCenter/JuceSampleImporter.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "common/DataCenter/AudioBuffer.h"
#include "library/audioconv/CPcmUtil.h"

void JuceSampleImporter::cancel()
{
    const juce::ScopedLock lock(m_lock);
    m_canceled = true;
}

bool JuceSampleImporter::isCanceled() const
{
    const juce::ScopedLock lock(m_lock);
    return m_canceled;
}

JuceSampleImporter::Result
JuceSampleImporter::importByJuceAudioFormatReader(std::unique_ptr<juce::InputStream>& stream,
                                                  AudioBuffer* buffer, juce::AudioFormat& format,
                                                  int maxFrames, juce::int64 dataBytes)
{
    if (stream == nullptr || buffer == nullptr)
        return kFailed;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(stream.get(), false));
    if (reader == nullptr)
        return kFailed;
    stream.release(); // the reader owns it now
    m_progress = 0;

    // Outside bytes decide nothing before they are checked.
    const auto channels = static_cast<int>(reader->numChannels);
    if (channels > 2)
        return kOverTwoChannels;
    // The readers decode 8-, 16-, 24- and 32-bit frames only; any other depth
    // would come back as silence.
    const auto bits = static_cast<int>(reader->bitsPerSample);
    const int bytesPerSample = bits / 8;
    if (channels < 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        !(reader->sampleRate >= 1.0) || reader->lengthInSamples < 0)
        return kFailed;

    juce::int64 frames = juce::jmin(reader->lengthInSamples, dataBytes / (channels * bytesPerSample));
    if (maxFrames != 0)
        frames = juce::jmin(frames, static_cast<juce::int64>(maxFrames));
    frames = juce::jmin(frames, static_cast<juce::int64>(std::numeric_limits<int>::max() - 1));
    const int total = static_cast<int>(frames);
    buffer->setSize(channels, total + 1, reader->sampleRate);
    if (buffer->getNumChannels() < 1)
        return kFailed;

    std::vector<std::vector<int>> blocks(static_cast<size_t>(channels), std::vector<int>(kBlockFrames));
    std::vector<int*> pointers(static_cast<size_t>(channels) + 1, nullptr);
    for (int ch = 0; ch < channels; ++ch)
        pointers[static_cast<size_t>(ch)] = blocks[static_cast<size_t>(ch)].data();

    int position = 0;
    while (position < total)
    {
        if (isCanceled())
            break;
        const int block = juce::jmin(kBlockFrames, total - position);
        if (!reader->read(pointers.data(), channels, position, block, false))
            return kFailed;
        for (int ch = 0; ch < channels; ++ch)
        {
            const int* in = pointers[static_cast<size_t>(ch)];
            float* out = buffer->getWritePointer(ch, position);
            if (reader->usesFloatingPointData)
            {
                std::memcpy(out, in, sizeof(float) * static_cast<size_t>(block));
                for (int i = 0; i < block; ++i)
                    if (!std::isfinite(out[i]))
                        out[i] = 0.0f;
            }
            else
            {
                int* source[1] = {pointers[static_cast<size_t>(ch)]};
                float* target[1] = {out};
                CPcmUtil::SignedIntToFloat(source, target, static_cast<std::uint32_t>(block), 1, 0, 0);
            }
        }
        position += block;
        const auto percent = static_cast<int>(static_cast<juce::int64>(position) * 100 / total);
        if (percent != m_progress.exchange(percent))
            sendChangeMessage();
    }
    for (int ch = 0; ch < channels; ++ch)
        buffer->getWritePointer(ch)[position] = 0.0f;
    buffer->modified();
    if (position == total)
        m_progress = 100;
    return kImported;
}
