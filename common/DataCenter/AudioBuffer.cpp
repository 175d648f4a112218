#include "common/DataCenter/AudioBuffer.h"

#include "common/DataCenter/AudioBufferIdManager.h"

#include <atomic>

namespace
{
std::atomic<std::uint64_t> copiedAudioBytes{0};

void countCopy(int numChannels, int numFrames)
{
    if (numChannels > 0 && numFrames > 0)
        copiedAudioBytes.fetch_add(static_cast<std::uint64_t>(numChannels) *
                                       static_cast<std::uint64_t>(numFrames) * sizeof(float),
                                   std::memory_order_relaxed);
}
} // namespace

std::uint64_t AudioBuffer::getCopiedAudioBytes()
{
    return copiedAudioBytes.load(std::memory_order_relaxed);
}

AudioBuffer::AudioBuffer() : m_samples(2, 0), m_id(getNextId()) {}

AudioBuffer::AudioBuffer(const float* const* channels, int numChannels, int numFrames, double sampleRate)
    : m_samples(juce::jmax(0, numChannels), juce::jmax(0, numFrames)), m_sampleRate(sampleRate),
      m_id(getNextId())
{
    zeroAll();
    if (channels == nullptr)
        return;
    for (int channel = 0; channel < m_samples.getNumChannels(); ++channel)
    {
        if (channels[channel] != nullptr)
        {
            m_samples.copyFrom(channel, 0, channels[channel], m_samples.getNumSamples());
            countCopy(1, m_samples.getNumSamples());
        }
    }
}

AudioBuffer::AudioBuffer(const AudioBuffer& other) : m_id(other.m_id)
{
    copySamplesFrom(other);
}

AudioBuffer& AudioBuffer::operator=(const AudioBuffer& other)
{
    assign(other);
    return *this;
}

AudioBuffer::~AudioBuffer() = default;

void AudioBuffer::assign(const AudioBuffer& other)
{
    if (&other == this)
        return;
    copySamplesFrom(other);
    m_id = other.m_id;
}

void AudioBuffer::swapAudio(AudioBuffer& other) noexcept
{
    if (&other == this)
        return;
    std::swap(m_samples, other.m_samples);
    std::swap(m_sampleRate, other.m_sampleRate);
    std::swap(m_id, other.m_id);
}

void AudioBuffer::copySamplesFrom(const AudioBuffer& other)
{
    if (&other == this)
        return;
    const int channels = other.getNumChannels();
    const int frames = other.getNumSamples();
    m_samples.setSize(channels, frames, false, false, true);
    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::copy(m_samples.getWritePointer(channel),
                                          other.m_samples.getReadPointer(channel), frames);
    countCopy(channels, frames);
    m_sampleRate = other.m_sampleRate;
}

const float* AudioBuffer::getReadPointer(int channel, int frame) const
{
    if (channel < 0 || channel >= getNumChannels() || frame < 0 || frame >= getNumSamples())
        return nullptr;
    return m_samples.getReadPointer(channel, frame);
}

float* AudioBuffer::getWritePointer(int channel, int frame)
{
    if (channel < 0 || channel >= getNumChannels() || frame < 0 || frame >= getNumSamples())
        return nullptr;
    return m_samples.getWritePointer(channel, frame);
}

void AudioBuffer::setSize(int numChannels, int numFrames, double sampleRate, bool keepExistingContent, bool)
{
    // New memory is always cleared: nothing of the heap's old bytes may ever
    // reach a player, a file or the instrument.
    numChannels = juce::jmax(0, numChannels);
    numFrames = juce::jmax(0, numFrames);
    if (keepExistingContent)
    {
        m_samples.setSize(numChannels, numFrames, true, true, false);
    }
    else
    {
        // A new shape is a fresh zeroed allocation; the same shape keeps the
        // old memory, which is cleared here.
        const bool sameShape = numChannels == getNumChannels() && numFrames == getNumSamples();
        m_samples.setSize(numChannels, numFrames, false, true, false);
        if (sameShape)
            zeroAll();
    }
    m_sampleRate = sampleRate;
    modified();
}

void AudioBuffer::modified()
{
    m_id = getNextId();
}

void AudioBuffer::clearAudioBuffer()
{
    zeroAll();
    modified();
}

int AudioBuffer::getNextId()
{
    return AudioBufferIdManager::takeNextId();
}

void AudioBuffer::zeroAll()
{
    // Not juce::AudioBuffer::clear(): its "already clear" flag cannot see
    // writes through pointers taken earlier.
    for (int channel = 0; channel < m_samples.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear(m_samples.getWritePointer(channel), m_samples.getNumSamples());
}
