#pragma once

#include <atomic>

/** A held output peak in dB, written by the audio thread and read-and-reset
    by the message thread without a lock. */
class PeakHold
{
public:
    static constexpr float kFloor = -60.0f;

    /** Keeps the larger of the held value and the new one. */
    void hold(float dB) noexcept
    {
        float current = m_value.load(std::memory_order_relaxed);
        while (dB > current && !m_value.compare_exchange_weak(current, dB, std::memory_order_relaxed))
        {
        }
    }

    /** The held value; the hold starts again from the floor. */
    float takeAndReset() noexcept { return m_value.exchange(kFloor, std::memory_order_relaxed); }

    void reset() noexcept { m_value.store(kFloor, std::memory_order_relaxed); }

private:
    std::atomic<float> m_value{kFloor};
};
