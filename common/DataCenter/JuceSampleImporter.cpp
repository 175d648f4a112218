/*
 * Turns a stream into float channels through a JUCE reader. A successful open() fixes the channel
 * and frame counts and sizes the scratch block; read() then advances m_position from there, one
 * scratch block at a time, and stops early on a cancel or a reader failure.
 */
#include "common/DataCenter/JuceSampleImporter.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "library/audioconv/CPcmUtil.h"

void JuceSampleImporter::cancel()
{
    // The lock lets another thread cancel while read() polls the flag between blocks.
    const juce::ScopedLock lock(m_lock);
    m_canceled = true;
}

bool JuceSampleImporter::isCanceled() const
{
    const juce::ScopedLock lock(m_lock);
    return m_canceled;
}

JuceSampleImporter::Result JuceSampleImporter::open(std::unique_ptr<juce::InputStream>& stream,
                                                    juce::AudioFormat& format, int maxFrames,
                                                    juce::int64 dataBytes)
{
    if (stream == nullptr || m_reader != nullptr)
        return kFailed;
    // With false, JUCE leaves the stream alone when no reader can be made, so the caller's pointer
    // stays valid. Once released, a later refusal destroys the reader and the stream with it.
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
    // Written as a negated comparison so that a NaN sample rate is refused too.
    if (channels < 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        !(reader->sampleRate >= 1.0) || reader->lengthInSamples < 0)
        return kFailed;

    // With 4000 data bytes of 16-bit stereo, at most 1000 frames count, whatever length the header
    // claims.
    juce::int64 frames = juce::jmin(reader->lengthInSamples, dataBytes / (channels * bytesPerSample));
    if (maxFrames != 0)
        frames = juce::jmin(frames, static_cast<juce::int64>(maxFrames));
    frames = juce::jmin(frames, static_cast<juce::int64>(std::numeric_limits<int>::max() - 1));
    m_total = static_cast<int>(juce::jmax<juce::int64>(0, frames));
    m_channels = channels;
    m_position = 0;
    m_scratch.assign(static_cast<size_t>(channels * kScratchFrames), 0);
    m_reader = std::move(reader);
    return kImported;
}

int JuceSampleImporter::read(float* const* channels, int frames)
{
    if (m_reader == nullptr || channels == nullptr)
        return 0;
    const int wanted = juce::jlimit(0, m_total - m_position, frames);
    int done = 0;
    while (done < wanted && !isCanceled())
    {
        const int n = juce::jmin(kScratchFrames, wanted - done);
        // The right channel's samples start kScratchFrames into the block; for mono the second
        // pointer stays null.
        int* block[3] = {m_scratch.data(), m_channels == 2 ? m_scratch.data() + kScratchFrames : nullptr,
                         nullptr};
        if (!m_reader->read(block, m_channels, m_position, n, false))
            break;
        for (int ch = 0; ch < m_channels; ++ch)
        {
            float* out = channels[ch] + done;
            if (m_reader->usesFloatingPointData)
            {
                // Floating-point readers leave float bit patterns in the int block, so the bytes
                // are copied, not converted.
                std::memcpy(out, block[ch], sizeof(float) * static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    if (!std::isfinite(out[i]))
                        out[i] = 0.0f;
            }
            else
            {
                int* source[1] = {block[ch]};
                float* target[1] = {out};
                CPcmUtil::SignedIntToFloat(source, target, static_cast<std::uint32_t>(n), 1, 0, 0);
            }
        }
        m_position += n;
        done += n;
    }
    // The product is taken in 64 bits because position times 100 leaves the int range above
    // 21,474,836 frames. An empty file counts as 100 percent.
    const auto percent =
        m_total == 0 ? 100 : static_cast<int>(static_cast<juce::int64>(m_position) * 100 / m_total);
    // exchange() returns the old percentage, so a block that does not change it sends no message.
    if (percent != m_progress.exchange(percent))
        sendChangeMessage();
    return done;
}
