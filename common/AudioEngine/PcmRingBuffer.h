#pragma once

#include <vector>

/** A fixed-capacity ring of multichannel float frames between the mixer and
    the device. One thread writes and reads it; it has no lock. */
class PcmRingBuffer
{
public:
    PcmRingBuffer(int capacity, int numChannels);
    virtual ~PcmRingBuffer() = default;

    /** Stores up to n frames of every channel; returns the frames stored
        (0 when n is not below the capacity). */
    int write(const float* const* src, int n);

    /** Delivers up to n frames of every channel; returns the frames delivered
        (0 when n is not below the capacity). */
    int read(float* const* dst, int n);

    int getNumReadReadySamples() const { return m_ready; }
    int getCapacity() const { return m_capacity; }
    void clear();

private:
    std::vector<std::vector<float>> m_channels;
    int m_capacity;
    int m_numChannels;
    int m_readPosition = 0;
    int m_writePosition = 0;
    int m_ready = 0;
};
