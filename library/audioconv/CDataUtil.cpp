/*
 * Packs and unpacks integers one byte at a time, so neither the host's byte order nor the
 * pointer's alignment matters, and converts between sample counts, seconds, clock times and
 * decibels. The functions keep no state.
 */
#include "library/audioconv/CDataUtil.h"

#include <cmath>

namespace
{
int ByteCount(int n)
{
    // Caps the count at the width of a 64-bit value; a negative count touches no bytes.
    return n < 0 ? 0 : (n > 8 ? 8 : n);
}
} // namespace

std::uint64_t CDataUtil::LittleEndian(const void* p, int n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    std::uint64_t v = 0;
    // Starts at the most significant byte, the last in memory: bytes 34 12 give 0x12, then 0x1234.
    for (int k = ByteCount(n) - 1; k >= 0; --k)
        v = (v << 8) | b[k];
    return v;
}

std::uint64_t CDataUtil::BigEndian(const void* p, int n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    std::uint64_t v = 0;
    const int count = ByteCount(n);
    for (int k = 0; k < count; ++k)
        v = (v << 8) | b[k];
    return v;
}

void CDataUtil::LittleEndian(void* p, std::int64_t value, int n)
{
    auto* b = static_cast<std::uint8_t*>(p);
    const auto v = static_cast<std::uint64_t>(value);
    const int count = ByteCount(n);
    for (int k = 0; k < count; ++k)
        b[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

void CDataUtil::BigEndian(void* p, std::int64_t value, int n)
{
    auto* b = static_cast<std::uint8_t*>(p);
    const auto v = static_cast<std::uint64_t>(value);
    const int count = ByteCount(n);
    for (int k = 0; k < count; ++k)
        b[count - 1 - k] = static_cast<std::uint8_t>(v >> (8 * k));
}

double CDataUtil::SampleToSecond(std::int64_t samples, std::uint32_t rate)
{
    return rate == 0 ? 0.0 : static_cast<double>(samples) / static_cast<double>(rate);
}

void CDataUtil::SecondToTime(double seconds, int* hours, int* minutes, float* secs)
{
    // Whole minutes come from the truncated seconds, and the remainder keeps the fraction: 3725.5
    // gives m = 62, so 1 hour, 2 minutes and 5.5 seconds. A negative time gives negative parts.
    const std::int64_t m = static_cast<std::int64_t>(std::trunc(seconds)) / 60;
    *hours = static_cast<int>(m / 60);
    *minutes = static_cast<int>(m % 60);
    *secs = static_cast<float>(seconds - 60.0 * static_cast<double>(m));
}

void CDataUtil::SampleToTime(std::int64_t samples, std::uint32_t rate, int* hours, int* minutes, float* secs)
{
    SecondToTime(SampleToSecond(samples, rate), hours, minutes, secs);
}

double CDataUtil::TimeToSecond(int hours, int minutes, float secs)
{
    return static_cast<double>(secs) + (hours * 60.0 + minutes) * 60.0;
}

float CDataUtil::AmplitudeTodB(float amplitude)
{
    // An amplitude of 0 gives minus infinity, and a negative one NaN.
    return 20.0f * std::log10(amplitude);
}

float CDataUtil::DBToAmplitude(float dB)
{
    return std::pow(10.0f, dB * 0.05f);
}
