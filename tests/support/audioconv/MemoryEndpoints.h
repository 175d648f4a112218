// In-memory sources and sinks for the offline converter (tests and benchmark): float or 16-bit, mono or
// stereo. The source keeps its position atomic, so progress may be read from another thread.
#pragma once

#include "library/audioconv/CAudioPlayerInput.h"
#include "library/audioconv/CAudioRecorderOutput.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// Both read overloads take the same path: Take() limits the request, the samples are copied from
// the current position, and Advance() moves on and reports the read.
class MemorySource : public CAudioPlayerInput
{
public:
    // bits 16 marks 16-bit integer data (samples are multiples of 2^-15); anything else floating point.
    MemorySource(std::uint32_t rate, std::vector<std::vector<float>> channels, std::uint16_t bits = 32)
        : m_rate(rate), m_data(std::move(channels)), m_bits(bits)
    {
    }

    bool IsReady() override { return true; }
    std::uint32_t GetSampleRate() override { return m_rate; }
    std::uint16_t GetBitsPerSample() override { return m_bits; }
    std::uint16_t GetNumChannels() override { return static_cast<std::uint16_t>(m_data.size()); }
    bool IsFloatingPoint() override { return m_bits != 16; }
    std::int64_t GetNumSamples() override
    {
        // The first channel sets the length for all of them, so no other channel may be shorter:
        // the reads copy the same range from each.
        return m_data.empty() ? 0 : static_cast<std::int64_t>(m_data[0].size());
    }
    std::int64_t GetCurSamplePosition() override { return m_position.load(); }
    void SetCurSamplePosition(std::int64_t position) override { m_position.store(position); }

    std::uint32_t ReadAudioData(float** dst, std::uint32_t frames, std::uint32_t offset) override
    {
        const std::uint32_t n = Take(frames);
        const std::int64_t at = m_position.load();
        for (std::size_t c = 0; c < m_data.size(); ++c)
            std::copy(m_data[c].begin() + at, m_data[c].begin() + at + n, dst[c] + offset);
        return Advance(n);
    }

    std::uint32_t ReadAudioData(vxac::PcmSample** dst, std::uint32_t frames, std::uint32_t offset) override
    {
        const std::uint32_t n = Take(frames);
        const std::int64_t at = m_position.load();
        for (std::size_t c = 0; c < m_data.size(); ++c)
        {
            // Rounds to a 16-bit value and moves it to the top of a 32-bit range: 0.5 becomes
            // 16384, then 16384 * 65536 = 1073741824.
            for (std::uint32_t i = 0; i < n; ++i)
                dst[c][offset + i] = static_cast<vxac::PcmSample>(
                                         std::lround(m_data[c][static_cast<std::size_t>(at) + i] * 32768.0)) *
                                     65536;
        }
        return Advance(n);
    }

    // Called after each read with the number of reads so far.
    std::function<void(int)> m_onRead;
    int m_reads = 0;

private:
    // Limits a request to what is left: with 100 frames left, asking for 256 gives 100. A position
    // at or past the end gives 0, not a huge unsigned number.
    std::uint32_t Take(std::uint32_t frames)
    {
        const std::int64_t left = GetNumSamplesLeft();
        return static_cast<std::uint32_t>(std::min<std::int64_t>(frames, std::max<std::int64_t>(left, 0)));
    }
    std::uint32_t Advance(std::uint32_t n)
    {
        // The position moves before the callback runs, so m_onRead already sees the new one. A
        // read that returns 0 frames is counted and reported too.
        m_position.fetch_add(n);
        ++m_reads;
        if (m_onRead)
            m_onRead(m_reads);
        return n;
    }

    std::uint32_t m_rate;
    std::vector<std::vector<float>> m_data;
    std::uint16_t m_bits;
    std::atomic<std::int64_t> m_position{0};
};

// Each write overload asks Room() how many frames it may accept, stores that many and logs the
// number in m_writes, so a test can check block sizes as well as content.
class MemorySink : public CAudioRecorderOutput
{
public:
    // The capacity counts frames per channel; the default never limits a write. A small one makes
    // the sink accept part of a block, like a full disk.
    MemorySink(std::uint32_t rate, std::uint16_t channels,
               std::size_t capacity = std::numeric_limits<std::size_t>::max(), std::uint16_t bits = 32)
        : m_data(channels), m_rate(rate), m_capacity(capacity), m_bits(bits)
    {
    }

    void RemoveFile() override {}
    std::uint32_t GetSampleRate() override { return m_rate; }
    std::uint16_t GetNumChannels() override { return static_cast<std::uint16_t>(m_data.size()); }
    std::uint16_t GetBitsPerSample() override { return m_bits; }
    bool IsFloatingPoint() override { return m_bits != 16 && m_bits != 1; }

    std::uint32_t WriteAudioData(float** src, std::uint32_t frames) override
    {
        const std::uint32_t n = Room(frames);
        for (std::size_t c = 0; c < m_data.size(); ++c)
            m_data[c].insert(m_data[c].end(), src[c], src[c] + n);
        m_writes.push_back(n);
        return n;
    }

    std::uint32_t WriteAudioData(vxac::PcmSample** src, std::uint32_t frames) override
    {
        const std::uint32_t n = Room(frames);
        for (std::size_t c = 0; c < m_data.size(); ++c)
        {
            // Scales a 32-bit sample back to the range of the float path: 1073741824 becomes 0.5.
            for (std::uint32_t i = 0; i < n; ++i)
                m_data[c].push_back(static_cast<float>(src[c][i] / 2147483648.0));
        }
        ++m_integerWrites;
        m_writes.push_back(n);
        return n;
    }

    std::uint32_t WriteAudioData(std::uint8_t** src, std::uint32_t frames) override
    {
        const std::uint32_t n = Room(frames);
        // One-bit data packs eight frames into a byte, so 64 frames append 8 bytes. Only src[0] is
        // read.
        m_bytes.insert(m_bytes.end(), src[0], src[0] + n / 8);
        m_writes.push_back(n);
        return n;
    }

    std::vector<std::vector<float>> m_data;
    std::vector<std::uint32_t> m_writes;
    std::vector<std::uint8_t> m_bytes;
    int m_integerWrites = 0;
    // While set, writes accept 0 frames, yet they still add an entry to m_writes.
    bool m_takeNothing = false;

private:
    std::uint32_t Room(std::uint32_t frames)
    {
        if (m_takeNothing)
            return 0;
        // The inner minimum keeps the unsigned subtraction from wrapping. With a capacity of 100
        // and 90 frames stored, a block of 32 is cut to 10.
        const std::size_t have = m_data.empty() ? 0 : m_data[0].size();
        return static_cast<std::uint32_t>(
            std::min<std::size_t>(frames, m_capacity - std::min(m_capacity, have)));
    }

    std::uint32_t m_rate;
    std::size_t m_capacity;
    std::uint16_t m_bits;
};
