/*
 * Gives a sink default writes that accept nothing and a way to append silence through its own
 * write methods. FillSilence picks 1-bit or PCM by the bit depth, and both loops send small blocks
 * until the count is reached or the sink takes nothing. The result is the number of frames taken,
 * which may be less than requested.
 */
#include "library/audioconv/CAudioRecorderOutput.h"

#include "library/audioconv/CSimpleBufferDsd.h"
#include "library/audioconv/CSimpleBufferPcm.h"

#include <algorithm>

std::uint32_t CAudioRecorderOutput::WriteAudioData(float**, std::uint32_t)
{
    return 0;
}

std::uint32_t CAudioRecorderOutput::WriteAudioData(vxac::PcmSample**, std::uint32_t)
{
    return 0;
}

std::uint32_t CAudioRecorderOutput::WriteAudioData(std::uint8_t**, std::uint32_t)
{
    return 0;
}

std::uint64_t CAudioRecorderOutput::FillSilence(std::uint64_t frames)
{
    return GetBitsPerSample() == 1 ? FillSilenceDsd(frames) : FillSilencePcm(frames);
}

std::uint64_t CAudioRecorderOutput::FillSilencePcm(std::uint64_t frames)
{
    CSimpleBufferPcm buffer(128, GetNumChannels());
    buffer.Reset();
    std::uint64_t total = 0;
    while (total < frames)
    {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(128, frames - total));
        const std::uint32_t taken = WriteAudioData(buffer.GetBufferPointer(), n);
        // Without this exit a sink that accepts nothing would keep the loop running forever.
        if (taken == 0)
            break;
        total += taken;
    }
    return total;
}

std::uint64_t CAudioRecorderOutput::FillSilenceDsd(std::uint64_t frames)
{
    // Only whole bytes can be written, so 1030 frames become 1024, which is one full block of 128
    // bytes.
    frames &= ~static_cast<std::uint64_t>(7);
    CSimpleBufferDsd buffer(128, GetNumChannels());
    buffer.Reset();
    std::uint64_t total = 0;
    while (total < frames)
    {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(128 * 8, frames - total));
        const std::uint32_t taken = WriteAudioData(buffer.GetBufferPointer(), n);
        if (taken == 0)
            break;
        total += taken;
    }
    return total;
}
