// Static conversions between bytes and numbers, sample counts, seconds, clock time and decibels.
#pragma once

#include <cstdint>

class CDataUtil
{
public:
    // Reads min(n, 8) bytes as an unsigned value in that byte order.
    static std::uint64_t LittleEndian(const void* p, int n);
    static std::uint64_t BigEndian(const void* p, int n);
    // Writes the lowest min(n, 8) bytes of value in that byte order.
    static void LittleEndian(void* p, std::int64_t value, int n);
    static void BigEndian(void* p, std::int64_t value, int n);

    static double SampleToSecond(std::int64_t samples, std::uint32_t rate);
    static void SecondToTime(double seconds, int* hours, int* minutes, float* secs);
    static void SampleToTime(std::int64_t samples, std::uint32_t rate, int* hours, int* minutes, float* secs);
    static double TimeToSecond(int hours, int minutes, float secs);
    static float AmplitudeTodB(float amplitude);
    static float DBToAmplitude(float dB);
};
