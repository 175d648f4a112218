#pragma once

#include <array>
#include <atomic>

/** The transmit notices of the current bank: one flag per sample and one for
    the patterns, each set while the item has changed on the computer since it
    was last exchanged with the instrument.

    Every setter and clearNotice() broadcast MessageTransmitNoticeChanged,
    whether or not a value changed. The flags are atomic, so jobs may read and
    set them off the message thread. */
class TransmitNoticeManager
{
public:
    static constexpr int kNumSamples = 36;

    TransmitNoticeManager() = default;
    virtual ~TransmitNoticeManager() = default;

    /** Clears every sample flag and the pattern flag. */
    void clearNotice();

    /** Sets the flag of sample n; an n outside 0 to 35 is ignored without a message. */
    void setSampleNotice(int n, bool on);
    /** The flag of sample n; false for n outside 0 to 35. */
    bool getSampleNotice(int n) const;

    void setPatternNotice(bool on);
    bool getPatternNotice() const { return m_patternNotice.load(); }

private:
    static void broadcastChanged();

    std::array<std::atomic<bool>, kNumSamples> m_sampleNotices{};
    std::atomic<bool> m_patternNotice{false};

    TransmitNoticeManager(const TransmitNoticeManager&) = delete;
    TransmitNoticeManager& operator=(const TransmitNoticeManager&) = delete;
};

/** The transmit notices of the GUI controller; each does nothing, or returns
    false, without the Host, its GUI controller or the manager. */
void clearTransmitNotice();
void setSampleTransmitNotice(int n, bool on);
bool getSampleTransmitNotice(int n);
void setPatternTransmitNotice(bool on);
bool getPatternTransmitNotice();
