// Fade-in and fade-out envelope over a whole sound, fitted so that both together leave at least one second.
// Types: 0 none, 1 linear, 2 and above squared.
#pragma once

#include <cstdint>

// Keeps requested and fitted fade times apart, so that a later change of total time, rate or type
// can lengthen a fade that was cut before.
class CFadeControl
{
public:
    explicit CFadeControl(std::uint16_t channels) : m_numChannels(channels) {}
    virtual ~CFadeControl() = default;

    void SetSampleRate(std::uint32_t rate);
    double SetTotalTimeSecond(double seconds);
    double SetCurTimeSecond(double seconds);
    double SetDelayOffsetSecond(double seconds);
    int SetFadeInType(int type);
    int SetFadeOutType(int type);
    // Returns the fitted time, not the argument; it is 0 while the type is 0 or the total time has
    // left no room.
    double SetFadeInTimeSecond(double seconds);
    double SetFadeOutTimeSecond(double seconds);

    int GetFadeInType() const { return m_fadeInType; }
    int GetFadeOutType() const { return m_fadeOutType; }
    double GetFadeInTimeSecond() const { return m_fadeInTime; }
    double GetFadeOutTimeSecond() const { return m_fadeOutTime; }
    std::int64_t GetFadeInStopSample() const { return m_fadeInFrames; }
    // Equals the total length when there is no fade-out. Like the fade-in stop, it does not
    // include the delay offset.
    std::int64_t GetFadeOutStartSample() const { return m_totalFrames - m_fadeOutFrames; }
    std::int64_t GetTotalFrames() const { return m_totalFrames; }
    std::int64_t GetCurPosition() const { return m_position; }
    std::uint32_t GetSampleRate() const { return m_sampleRate; }
    std::uint32_t Process(float** buffer, std::uint32_t frames);

private:
    void CalcFadeLength();

    std::uint16_t m_numChannels;
    std::uint32_t m_sampleRate = 44100;
    // Frames processed so far, or set by SetCurTimeSecond; the delay is subtracted only inside
    // Process.
    std::int64_t m_position = 0;
    double m_totalTime = 0.0;
    double m_fadeInTime = 0.0;
    double m_fadeOutTime = 0.0;
    // Requests as given, which CalcFadeLength reads but does not change.
    double m_requestedFadeInTime = 0.0;
    double m_requestedFadeOutTime = 0.0;
    std::uint32_t m_delayOffset = 0;
    std::int64_t m_totalFrames = 0;
    std::int32_t m_fadeInFrames = 0;
    std::int32_t m_fadeOutFrames = 0;
    int m_fadeInType = 0;
    int m_fadeOutType = 0;
};
