/*
 * Renders the edited sample into output blocks while the message thread may change what is played.
 * setSampleData prepares a buffer and range and swaps them in under the lock; process settles the
 * bounds, repeats each source frame to reach 48000 Hz and stores the position for the next block.
 * An end reached there travels back as a flag, which deliverEndStop turns into a message. With a
 * device at another rate process stays silent.
 */
#include "common/AudioEngine/SamplePlayer.h"

#include <algorithm>

#include "common/AudioEngine/PlayerMessages.h"
#include "common/DataCenter/SampleData.h"
#include "library/audioconv/CPcmUtil.h"

std::atomic<std::int64_t> SamplePlayer::s_bytesCopiedUnderLock{0};
std::atomic<double> SamplePlayer::s_longestLockHold{0.0};

// Member order matters: m_lock is taken before m_start is read, so the measured time leaves out
// the wait for the lock. The destructor body runs while m_lock is still held, so the flag is
// cleared before another thread can enter.
class SamplePlayer::MessageThreadLock
{
public:
    explicit MessageThreadLock(SamplePlayer& player)
        : m_player(player), m_lock(player.m_lock), m_start(juce::Time::getHighResolutionTicks())
    {
        m_player.m_lockHeldByMessageThread = true;
    }
    ~MessageThreadLock()
    {
        m_player.m_lockHeldByMessageThread = false;
        const double held =
            juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - m_start);
        double longest = s_longestLockHold.load();
        // A failed exchange reloads longest, so the loop ends once this time is stored or one at
        // least as long is.
        while (held > longest && !s_longestLockHold.compare_exchange_weak(longest, held))
        {
        }
    }
    MessageThreadLock(const MessageThreadLock&) = delete;
    MessageThreadLock& operator=(const MessageThreadLock&) = delete;

private:
    SamplePlayer& m_player;
    const juce::ScopedLock m_lock;
    const juce::int64 m_start;
};

SamplePlayer::SamplePlayer() = default;

SamplePlayer::~SamplePlayer() = default;

bool SamplePlayer::isPlayableRate(double rate)
{
    // These rates go into 48000 exactly 8, 4, 2 and 1 times, which gives process a whole number of
    // outputs per frame.
    return rate == 6000.0 || rate == 12000.0 || rate == 24000.0 || rate == 48000.0;
}

std::unique_ptr<AudioBuffer> SamplePlayer::copyAudio(const AudioBuffer& audio) const
{
    const auto before = AudioBuffer::getCopiedAudioBytes();
    auto shared = std::make_unique<AudioBuffer>(audio);
    if (m_lockHeldByMessageThread)
        s_bytesCopiedUnderLock += static_cast<std::int64_t>(AudioBuffer::getCopiedAudioBytes() - before);
    return shared;
}

void SamplePlayer::setSampleData(const SampleData& sample)
{
    if (!isPlayableRate(sample.getSampleRate()))
    {
        clearSampleData();
        return;
    }
    Range parameters;
    parameters.start = sample.getParameter(SampleData::kStartPoint);
    parameters.end = sample.getParameter(SampleData::kEndPoint);
    parameters.loop = sample.getParameter(SampleData::kLoop) != 0;
    parameters.reverse = sample.getParameter(SampleData::kReverse) != 0;

    std::unique_ptr<AudioBuffer> audio;
    // With an unchanged id the buffer stays and only the parameters are replaced. m_audio can be
    // read here without the lock because only this thread replaces it.
    if (m_audio == nullptr || sample.getId() != m_audioId)
        audio = copyAudio(sample);
    {
        MessageThreadLock lock(*this);
        m_parameters = parameters;
        if (audio != nullptr)
            std::swap(m_audio, audio);
    }
    m_audioId = sample.getId();
    // The previous buffer, if any, is released here, outside the lock, on the
    // message thread.
}

void SamplePlayer::clearSampleData()
{
    std::unique_ptr<AudioBuffer> old;
    {
        MessageThreadLock lock(*this);
        std::swap(m_audio, old);
        m_parameters = {};
    }
    m_audioId = -1;
}

void SamplePlayer::setCurrentPosition(int position)
{
    // process works on a local copy of the position and writes it back at the end of the block;
    // without the lock it could overwrite the value set here.
    MessageThreadLock lock(*this);
    m_position = position;
}

void SamplePlayer::setPlaySelected(bool playSelected)
{
    MessageThreadLock lock(*this);
    m_playSelected = playSelected;
}

bool SamplePlayer::isPlaySelected() const
{
    const juce::ScopedLock lock(m_lock);
    return m_playSelected;
}

void SamplePlayer::setPlaySelectedRange(int start, int end)
{
    MessageThreadLock lock(*this);
    m_selectionStart = start;
    m_selectionEnd = end;
}

void SamplePlayer::start()
{
    // An end flagged earlier is reported first, or its stop message would follow the start
    // message.
    deliverEndStop();
    {
        MessageThreadLock lock(*this);
        m_playing = true;
    }
    broadcastPlayerMessage(MessageSamplePlayerStarted);
}

void SamplePlayer::stop()
{
    deliverEndStop();
    {
        MessageThreadLock lock(*this);
        m_playing = false;
    }
    broadcastPlayerMessage(MessageSamplePlayerStopped);
}

void SamplePlayer::deliverEndStop()
{
    // Reading and clearing in one step sends a flagged end once and keeps one that is flagged just
    // afterwards for the next call.
    if (m_stoppedAtEnd.exchange(false))
        broadcastPlayerMessage(MessageSamplePlayerStopped);
}

void SamplePlayer::prepareToStart(double sampleRate, int blockSize)
{
    m_sampleRate = sampleRate;
    m_blockSize = blockSize;
    m_deviceReady = true;
}

void SamplePlayer::releaseDevice()
{
    m_deviceReady = false;
    if (isPlaying())
        stop();
}

float SamplePlayer::getPeakLevel(int channel)
{
    return channel == 0 || channel == 1 ? m_peaks[channel].takeAndReset() : PeakHold::kFloor;
}

void SamplePlayer::stopAtEnd(int position)
{
    m_position = position;
    m_playing = false;
    m_stoppedAtEnd = true;
}

void SamplePlayer::process(float** channels, int numChannels, int numSamples)
{
    jassert(numChannels >= 2);
    const int n = std::max(0, numSamples);
    // Silence is written first, so the early returns below and the rest of a block after an end
    // need no clearing of their own.
    for (int c = 0; c < numChannels; ++c)
        std::fill(channels[c], channels[c] + n, 0.0f);

    const juce::ScopedLock lock(m_lock);
    // The block must be a multiple of 8, the largest repeat count, so that whole frames fill it at
    // each playable rate. Other blocks stay silent and leave the position as it was.
    if (m_sampleRate.load() != 48000.0 || n % 8 != 0 || !m_playing || m_audio == nullptr)
        return;
    const int frames = m_audio->getNumPublicSamples();
    if (frames <= 0)
        return;

    // The selection replaces only the bounds; loop and reverse still come from the sample's
    // parameters.
    int start = m_playSelected ? m_selectionStart : m_parameters.start;
    int end = m_playSelected ? m_selectionEnd : m_parameters.end;
    start = std::clamp(start, 0, frames);
    end = std::clamp(end, 0, frames);
    const bool reverse = m_parameters.reverse;
    const bool loop = m_parameters.loop;
    if (end <= start)
    {
        // Nothing to play: stop at once, as at the end without Loop.
        stopAtEnd(start);
        return;
    }

    int position = m_position;
    if (position < start || position > end)
        position = reverse ? end : start;

    // A 12000 Hz sample gives 4, so a block of 512 takes 128 frames and plays each one 4 times.
    const int hold = static_cast<int>(48000.0 / m_audio->getSampleRate());
    const float* source[2] = {m_audio->getReadPointer(0), m_audio->getReadPointer(0)};
    if (m_audio->getNumChannels() >= 2)
        source[1] = m_audio->getReadPointer(1);
    const int steps = n / hold;
    int out = 0;
    for (int step = 0; step < steps; ++step)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const float value = source[std::min(c, 1)][position];
            std::fill(channels[c] + out, channels[c] + out + hold, value);
        }
        out += hold;
        if (!reverse)
        {
            // With start 10 and end 12, frames 10 and 11 sound and the step to 12 wraps to 10
            // within the same block. Without loop the play stops with the position back at 10.
            if (++position >= end)
            {
                position = start;
                if (!loop)
                {
                    stopAtEnd(position);
                    break;
                }
            }
        }
        else if (--position < start)
        {
            // The end is exclusive, so reverse play wraps to the last frame inside the range.
            position = end - 1;
            if (!loop)
            {
                stopAtEnd(position);
                break;
            }
        }
    }

    for (int c = 0; c < std::min(numChannels, 2); ++c)
        m_peaks[c].hold(CPcmUtil::GetPeakLeveldB(channels[c], static_cast<std::uint32_t>(n)));
    m_position = position;
}
