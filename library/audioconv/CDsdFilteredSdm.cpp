/*
 * Low-passes float input into an internal buffer and feeds that to the base modulator, which
 * writes packed bits. Input is handled in blocks of at most 4096 frames, while the filter history
 * and the modulator state run on across blocks and calls. Reset must clear both.
 */
#include "library/audioconv/CDsdFilteredSdm.h"

#include <algorithm>

CDsdFilteredSdm::CDsdFilteredSdm(int channels)
    : CSdm5thCIFB(std::clamp(channels, 1, 2)), m_filter(std::clamp(channels, 1, 2)),
      m_buffer(kBufferLength, static_cast<std::uint16_t>(std::clamp(channels, 1, 2)))
{
}

void CDsdFilteredSdm::Reset()
{
    CSdm5thCIFB::Reset();
    m_filter.Reset();
}

int CDsdFilteredSdm::Process(float** in, unsigned char** out, int frames)
{
    if (frames <= 0)
        return 0;
    const int channels = GetNumChannels();
    float** buffer = m_buffer.GetBufferPointer();
    std::uint32_t consumed = 0;
    std::uint32_t produced = 0;
    // The caller's bytes start at the unfinished byte, which already holds GetBitOffset() samples.
    const std::uint32_t offset = GetBitOffset();
    const auto n = static_cast<std::uint32_t>(frames);
    while (consumed < n)
    {
        const std::uint32_t k = std::min(n - consumed, kBufferLength);
        for (int c = 0; c < channels; ++c)
        {
            m_inputs[c] = in[c] == nullptr ? nullptr : in[c] + consumed;
            // Output positions count bits from the caller's first byte: with offset = 3 and 4096
            // samples produced, the next block starts at byte 4099 / 8 = 512, again with 3 bits
            // already taken.
            m_outputs[c] = out[c] == nullptr ? nullptr : out[c] + (offset + produced) / 8;
        }
        const std::uint32_t r = m_filter.Process(m_inputs, buffer, k);
        produced += static_cast<std::uint32_t>(CSdm5thCIFB::Process(buffer, m_outputs, static_cast<int>(r)));
        consumed += k;
    }
    return static_cast<int>(produced);
}
