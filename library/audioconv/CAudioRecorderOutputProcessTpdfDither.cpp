/*
 * Adds triangular noise to samples bound for an integer sink. Setting the sink fixes the noise
 * scale; float blocks are then dithered in place, while integer blocks pass through m_floatBlock
 * in pieces. The two generator states run on from block to block.
 */
#include "library/audioconv/CAudioRecorderOutputProcessTpdfDither.h"

#include "library/audioconv/CPcmUtil.h"

#include <algorithm>
#include <cmath>

// Two halves of kBlock floats, one for each of two channels.
CAudioRecorderOutputProcessTpdfDither::CAudioRecorderOutputProcessTpdfDither()
    : m_floatBlock(2 * kBlock, 0.0f)
{
}

void CAudioRecorderOutputProcessTpdfDither::DoSetAudioRecorderOutput()
{
    // A state read as signed 32-bit reaches 2^31 in size, so each scaled term reaches 2^-bits,
    // half a step. For 16 bits the scale is 2^-47, a term stays within 2^-16 and the sum of two
    // within 2^-15, one step.
    m_scale = m_sink == nullptr ? 0.0 : 1.0 / std::ldexp(1.0, m_sink->GetBitsPerSample() + 31);
}

std::uint32_t CAudioRecorderOutputProcessTpdfDither::DoWriteAudioData(float** buffer, std::uint32_t frames)
{
    if (m_sink->IsFloatingPoint())
        return m_sink->WriteAudioData(buffer, frames);
    return AddDitherAndWriteAudioData(buffer, frames);
}

std::uint32_t CAudioRecorderOutputProcessTpdfDither::DoWriteAudioData(vxac::PcmSample** buffer,
                                                                      std::uint32_t frames)
{
    // Dither matters only when width is lost: 24-bit input to a 16-bit sink gets it, 16-bit input
    // to a 24-bit sink does not.
    if (m_sink->IsFloatingPoint() || m_inputBitsPerSample <= m_sink->GetBitsPerSample())
        return m_sink->WriteAudioData(buffer, frames);
    const std::uint16_t channels = std::min<std::uint16_t>(m_sink->GetNumChannels(), 2);
    std::uint32_t total = 0;
    for (std::uint32_t done = 0; done < frames;)
    {
        // 10000 frames go out as 4096, 4096 and 1808; a short write ends the loop early.
        const std::uint32_t n = std::min(frames - done, kBlock);
        float* block[2] = {m_floatBlock.data(), m_floatBlock.data() + kBlock};
        vxac::PcmSample* src[2] = {buffer[0] + done, channels > 1 ? buffer[1] + done : nullptr};
        CPcmUtil::SignedIntToFloat(src, block, n, channels, 0, 0);
        const std::uint32_t taken = AddDitherAndWriteAudioData(block, n);
        total += taken;
        done += n;
        if (taken < n)
            break;
    }
    return total;
}

std::uint32_t CAudioRecorderOutputProcessTpdfDither::DoWriteAudioData(std::uint8_t** buffer,
                                                                      std::uint32_t frames)
{
    return m_sink->WriteAudioData(buffer, frames);
}

std::uint32_t CAudioRecorderOutputProcessTpdfDither::AddDitherAndWriteAudioData(float** buffer,
                                                                                std::uint32_t frames)
{
    const std::uint16_t channels = m_sink->GetNumChannels();
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        m_state1 = 196314165u * m_state1 + 907633515u;
        m_state2 = 196314165u * m_state2 + 907633515u;
        const double s1 = static_cast<std::int32_t>(m_state1);
        const double s2 = static_cast<std::int32_t>(m_state2);
        // The sum of two uniform values has a triangular distribution.
        const auto d = static_cast<float>(s1 * m_scale + m_scale * s2);
        for (std::uint16_t c = 0; c < channels; ++c)
        {
            if (buffer[c] != nullptr)
                buffer[c][i] += d;
        }
    }
    return m_sink->WriteAudioData(buffer, frames);
}
