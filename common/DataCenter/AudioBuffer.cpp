/*
 * Keeps float audio in a reference-counted frame block that buffers share until one of them
 * changes. Copying and assigning pass on the block, the rate and the id. getWritePointer() goes
 * through unshare(), while setSize() and clearAudioBuffer() build a fresh block when the current
 * one is shared and work in place otherwise. Both of those end in modified(), which takes a new
 * id; a write through a pointer does not, so its caller must call modified() afterwards.
 */
#include "common/DataCenter/AudioBuffer.h"

#include "common/DataCenter/AudioBufferIdManager.h"

#include <atomic>

namespace
{
std::atomic<std::uint64_t> copiedAudioBytes{0};

void countCopy(int numChannels, int numFrames)
{
    // Sizes of zero or less add nothing; a negative int would become a huge unsigned factor.
    // Widening comes before the multiplication, so long buffers cannot overflow int: 2 channels of
    // 48000 frames add 2 * 48000 * 4 = 384000 bytes.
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

// Every constructor sets m_frames, because the size getters dereference it without a null check.
AudioBuffer::AudioBuffer() : m_frames(std::make_shared<Frames>(2, 0)), m_id(getNextId()) {}

AudioBuffer::AudioBuffer(const float* const* channels, int numChannels, int numFrames, double sampleRate)
    : m_frames(std::make_shared<Frames>()), m_sampleRate(sampleRate), m_id(getNextId())
{
    // The block starts zeroed, so a null channel pointer, or a null channels array, leaves silence
    // rather than stale memory.
    m_frames->setSize(juce::jmax(0, numChannels), juce::jmax(0, numFrames), false, true, false);
    if (channels == nullptr)
        return;
    for (int channel = 0; channel < getNumChannels(); ++channel)
    {
        if (channels[channel] != nullptr)
        {
            m_frames->copyFrom(channel, 0, channels[channel], getNumSamples());
            countCopy(1, getNumSamples());
        }
    }
}

// Declaring the copy operations suppresses the implicit moves, so std::move on a buffer also
// copies and the source keeps a valid block.
AudioBuffer::AudioBuffer(const AudioBuffer& other)
    : m_frames(other.m_frames), m_sampleRate(other.m_sampleRate), m_id(other.m_id)
{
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
    // Drops this buffer's hold on its old block, which is freed here if no other buffer holds it.
    m_frames = other.m_frames;
    m_sampleRate = other.m_sampleRate;
    m_id = other.m_id;
}

void AudioBuffer::swapAudio(AudioBuffer& other) noexcept
{
    if (&other == this)
        return;
    std::swap(m_frames, other.m_frames);
    std::swap(m_sampleRate, other.m_sampleRate);
    std::swap(m_id, other.m_id);
}

void AudioBuffer::unshare()
{
    if (!isSharingFrames())
        return;
    const int channels = getNumChannels();
    const int frames = getNumSamples();
    // The copy is filled completely before m_frames switches to it, so the other holders' block is
    // only read.
    auto own = std::make_shared<Frames>(channels, frames);
    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::copy(own->getWritePointer(channel), m_frames->getReadPointer(channel),
                                          frames);
    countCopy(channels, frames);
    m_frames = std::move(own);
}

const float* AudioBuffer::getReadPointer(int channel, int frame) const
{
    if (channel < 0 || channel >= getNumChannels() || frame < 0 || frame >= getNumSamples())
        return nullptr;
    return m_frames->getReadPointer(channel, frame);
}

float* AudioBuffer::getWritePointer(int channel, int frame)
{
    // Checked before unshare(), so a request out of range copies no audio. A buffer without frames
    // gives null even for frame 0.
    if (channel < 0 || channel >= getNumChannels() || frame < 0 || frame >= getNumSamples())
        return nullptr;
    unshare();
    return m_frames->getWritePointer(channel, frame);
}

void AudioBuffer::setSize(int numChannels, int numFrames, double sampleRate, bool keepExistingContent, bool)
{
    // New memory is always cleared: nothing of the heap's old bytes may ever
    // reach a player, a file or the instrument.
    numChannels = juce::jmax(0, numChannels);
    numFrames = juce::jmax(0, numFrames);
    if (isSharingFrames())
    {
        // Shared frames are never touched: a new block, zeroed, with as much
        // of the old content as is kept.
        auto own = std::make_shared<Frames>();
        own->setSize(numChannels, numFrames, false, true, false);
        if (keepExistingContent)
        {
            // Only the overlap of both shapes is copied. Going from 2 channels of 100 frames to 1
            // channel of 150 copies 100 frames of channel 0 and leaves the last 50 zero.
            const int channels = juce::jmin(numChannels, getNumChannels());
            const int frames = juce::jmin(numFrames, getNumSamples());
            for (int channel = 0; channel < channels; ++channel)
                juce::FloatVectorOperations::copy(own->getWritePointer(channel),
                                                  m_frames->getReadPointer(channel), frames);
            countCopy(channels, frames);
        }
        m_frames = std::move(own);
    }
    else if (keepExistingContent)
    {
        m_frames->setSize(numChannels, numFrames, true, true, false);
    }
    else
    {
        // A new shape is a fresh zeroed allocation; the same shape keeps the
        // old memory, which is cleared here.
        const bool sameShape = numChannels == getNumChannels() && numFrames == getNumSamples();
        m_frames->setSize(numChannels, numFrames, false, true, false);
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
    if (isSharingFrames())
    {
        // The content is about to be erased, so a new zeroed block of the same shape replaces the
        // shared one without copying it first.
        auto own = std::make_shared<Frames>();
        own->setSize(getNumChannels(), getNumSamples(), false, true, false);
        m_frames = std::move(own);
    }
    else
    {
        zeroAll();
    }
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
    for (int channel = 0; channel < getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear(m_frames->getWritePointer(channel), getNumSamples());
}
