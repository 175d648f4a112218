/*
 * Feeds the rate converter from an importer that can only read forwards. m_position counts the
 * frames handed on, and m_broken, once set, makes every later read return 0.
 */
#include "common/DataCenter/SampleImporterAudioPlayerInput.h"

#include <algorithm>

#include "common/DataCenter/SampleImporter.h"

SampleImporterAudioPlayerInput::SampleImporterAudioPlayerInput(SampleImporter& importer)
    : m_importer(importer), m_frames(static_cast<std::int64_t>(importer.getNumFrames()) + 1)
{
}

std::uint32_t SampleImporterAudioPlayerInput::GetSampleRate()
{
    return static_cast<std::uint32_t>(m_importer.getSampleRate());
}

std::uint16_t SampleImporterAudioPlayerInput::GetNumChannels()
{
    return static_cast<std::uint16_t>(m_importer.getNumChannels());
}

void SampleImporterAudioPlayerInput::SetCurSamplePosition(std::int64_t position)
{
    // A seek to the current position is harmless and accepted.
    if (position != m_position)
        m_broken = true;
}

std::uint32_t SampleImporterAudioPlayerInput::ReadAudioData(float** dst, std::uint32_t frames,
                                                            std::uint32_t dstOffset)
{
    if (dst == nullptr || m_broken)
        return 0;
    const std::int64_t fileFrames = m_frames - 1;
    // With 100 file frames m_frames is 101: at position 64, a request for 64 frames gives wanted
    // 37 and fromFile 36, the difference being the guard frame.
    const auto wanted = static_cast<int>(std::clamp<std::int64_t>(m_frames - m_position, 0, frames));
    const auto fromFile = static_cast<int>(std::clamp<std::int64_t>(fileFrames - m_position, 0, wanted));
    const int channels = m_importer.getNumChannels();
    float* out[2] = {dst[0] + dstOffset, channels == 2 ? dst[1] + dstOffset : nullptr};
    const int got = fromFile > 0 ? m_importer.read(out, fromFile) : 0;
    m_position += got;
    // A short read reports nothing at all, so the converter does not take part of a block for a
    // full one.
    if (got < fromFile)
    {
        m_broken = true;
        return 0;
    }
    if (wanted > fromFile)
    {
        for (int channel = 0; channel < channels; ++channel)
            out[channel][got] = 0.0f;
        ++m_position;
    }
    return static_cast<std::uint32_t>(wanted);
}
