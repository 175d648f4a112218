/*
 * Raises float input to the modulator's rate and packs the result into one-bit output, block by
 * block. Each pass interpolates into a shared buffer, then hands that buffer to the base
 * modulator. Both stages carry state between calls, so Reset clears them together.
 */
#include "library/audioconv/COversamplingSdm.h"

#include <algorithm>

COversamplingSdm::COversamplingSdm(int channels)
    : CSdm5thCIFB(std::clamp(channels, 1, 2)), m_interpolation(std::clamp(channels, 1, 2)),
      m_buffer(kBufferLength, static_cast<std::uint16_t>(std::clamp(channels, 1, 2)))
{
}

std::uint32_t COversamplingSdm::SetOversamplingRate(int factor)
{
    return m_interpolation.SetOversamplingRate(factor);
}

void COversamplingSdm::Reset()
{
    CSdm5thCIFB::Reset();
    m_interpolation.Reset();
}

int COversamplingSdm::Process(float** in, unsigned char** out, int inputFrames)
{
    if (inputFrames <= 0)
        return 0;
    const std::uint32_t rate = GetOversamplingRate();
    // Keeps a block's interpolated samples within the buffer: at a rate of 64, 64 input frames
    // fill all 4096 places.
    const std::uint32_t block = kBufferLength / rate;
    const int channels = GetNumChannels();
    float** buffer = m_buffer.GetBufferPointer();
    std::uint32_t consumed = 0;
    std::uint32_t produced = 0;
    // The caller's bytes start at the unfinished byte, which already holds GetBitOffset() samples.
    const std::uint32_t offset = GetBitOffset();
    const auto n = static_cast<std::uint32_t>(inputFrames);
    while (consumed < n)
    {
        const std::uint32_t k = std::min(n - consumed, block);
        for (int c = 0; c < channels; ++c)
        {
            m_inputs[c] = in[c] == nullptr ? nullptr : in[c] + consumed;
            // With 3 pending bits and 64 samples produced, (3 + 64) / 8 moves the pointer 8 bytes
            // on, to the byte still being filled.
            m_outputs[c] = out[c] == nullptr ? nullptr : out[c] + (offset + produced) / 8;
        }
        const std::uint32_t r = m_interpolation.Process(m_inputs, buffer, k);
        produced += static_cast<std::uint32_t>(CSdm5thCIFB::Process(buffer, m_outputs, static_cast<int>(r)));
        consumed += k;
    }
    return static_cast<int>(produced);
}
