/*
 * Plays one WAVE or AIFF file at the device's rate. The file's frames pass from the reader through
 * a read-ahead buffer filled on a background thread, then the rate converter and a ring buffer,
 * from which process takes blocks of exactly the requested length. m_lock guards this chain: the
 * message thread's methods wait for it, while process just tries it and gives silence when it is
 * taken. The device's rate and block size must be known through prepareToStart before setFile can
 * load anything. The end of the file is flagged on the audio thread and turned into a message by
 * deliverEndStop.
 */
#include "common/AudioEngine/PreviewPlayer.h"

#include <algorithm>

#include "common/AudioEngine/PcmRingBuffer.h"
#include "common/AudioEngine/PlayerMessages.h"
#include "library/audioconv/CRealTimeFsConverterPcmOutput.h"
#include "library/tbx/CTBXAiffChunkList.h"
#include "library/tbx/CTBXRiffChunkList.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
/** A reader of the sound stream of a walked file, or null without one. */
template <typename ChunkList, typename Format>
std::unique_ptr<juce::AudioFormatReader>
createSoundReader(const ChunkList& chunks, std::unique_ptr<juce::InputStream> in, int maxChannels)
{
    if (!chunks.hasSound() || !chunks.countsFit() || chunks.getNumChannels() > maxChannels)
        return {};
    auto sound = chunks.createSoundStream(std::move(in));
    if (sound == nullptr)
        return {};
    Format format;
    // The reader takes the stream, or deletes it when it cannot read it.
    return std::unique_ptr<juce::AudioFormatReader>(format.createReaderFor(sound.release(), true));
}

/** A reader of the file, which must be a WAVE or an AIFF file. Either is read
    through its chunk walk, as a plain file of its format and its sample
    frames, so that a header that claims more than the file holds never
    reaches the format reader; one that claims more channels than a preview
    plays is refused before a reader builds them. Any other file, and what
    is no regular file (a named pipe, a device), is not opened. */
std::unique_ptr<juce::AudioFormatReader> createPreviewReader(const juce::File& file, int maxChannels)
{
    if (!isRegularFile(file))
        return {};
    std::unique_ptr<juce::InputStream> in(file.createInputStream());
    if (in == nullptr)
        return {};
    // Both walks borrow the stream; it is handed over only once the type is known, so the AIFF
    // walk can still use it after the WAVE walk has failed.
    const CTBXRiffChunkList wave(*in);
    if (wave.isWave())
        return createSoundReader<CTBXRiffChunkList, juce::WavAudioFormat>(wave, std::move(in), maxChannels);
    const CTBXAiffChunkList aiff(*in);
    if (aiff.isAiff())
        return createSoundReader<CTBXAiffChunkList, juce::AiffAudioFormat>(aiff, std::move(in), maxChannels);
    return {};
}

/** Whether the readers decode frames of that many bits; any other depth
    would come back as silence. */
bool isReadableDepth(unsigned int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Rounds up for a of at least 0 and b above 0: 7 by 2 gives (7 + 1) / 2 = 4.
juce::int64 ceilDiv(juce::int64 a, juce::int64 b)
{
    return (a + b - 1) / b;
}
} // namespace

// The thread is kept by reference and must outlive the player.
PreviewPlayer::PreviewPlayer(juce::TimeSliceThread& readAheadThread) : m_thread(readAheadThread) {}

PreviewPlayer::~PreviewPlayer()
{
    const juce::ScopedLock lock(m_lock);
    releaseChain();
}

// The caller holds m_lock. Users go before what they use: the buffering source pulls from the
// reader source, possibly on the read-ahead thread, and the reader source reads from m_reader
// without owning it.
void PreviewPlayer::releaseChain()
{
    m_rateConverter.reset();
    if (m_bufferingSource != nullptr)
        m_bufferingSource->releaseResources();
    m_bufferingSource.reset();
    if (m_readerSource != nullptr)
        m_readerSource->releaseResources();
    m_readerSource.reset();
    m_reader.reset();
    m_ringBuffer.reset();
}

bool PreviewPlayer::hasFile() const
{
    const juce::ScopedLock lock(m_lock);
    return m_bufferingSource != nullptr && m_rateConverter != nullptr;
}

void PreviewPlayer::setMaximumBlockSize(int frames)
{
    const juce::ScopedLock lock(m_lock);
    // Takes effect at the next buildChain, which sizes its blocks by the larger of this and the
    // device's block size.
    m_maximumBlock = std::max(0, frames);
}

void PreviewPlayer::setFile(const juce::File& file)
{
    if (m_sampleRate <= 0.0 || m_blockSize <= 0)
        return;
    // The file is opened and checked before the lock is taken, so that disk access does not
    // silence the file now playing.
    auto reader = createPreviewReader(file, kMaxChannels);
    // The rate test is written as a negated range, so a rate that is not a number is refused too.
    if (reader != nullptr &&
        (reader->numChannels == 0 || reader->numChannels > kMaxChannels ||
         !isReadableDepth(reader->bitsPerSample) ||
         !(reader->sampleRate >= kMinRate && reader->sampleRate <= kMaxRate) || reader->lengthInSamples < 0))
        reader.reset();

    const juce::ScopedLock lock(m_lock);
    // The old chain goes even when the new file was refused; the player is then without a file.
    releaseChain();
    if (reader == nullptr)
        return;
    m_reader = std::move(reader);
    m_readerSource = std::make_unique<juce::AudioFormatReaderSource>(m_reader.get(), false);
    m_readerSource->setLooping(false);
    if (!buildChain())
        releaseChain();
}

// Needs a reader, a device rate, a block size and the lock held. On false the chain is half built,
// and the caller must release it.
bool PreviewPlayer::buildChain()
{
    const auto fileChannels = static_cast<int>(m_reader->numChannels);
    const auto fileRate = static_cast<juce::uint32>(m_reader->sampleRate);
    const auto outRate = static_cast<juce::uint32>(m_sampleRate);
    // Reads ahead ten times the device rate in file frames: 480000 at 48000 Hz, about 10.9 seconds
    // of a 44100 Hz file. The last argument makes prepareToPlay fill part of the buffer before it
    // returns, so the read position is set before that call.
    m_bufferingSource = std::make_unique<juce::BufferingAudioSource>(
        m_readerSource.get(), m_thread, false, static_cast<int>(m_sampleRate) * 10, fileChannels, true);
    m_position = 0;
    m_bufferingSource->setNextReadPosition(0);
    m_bufferingSource->prepareToPlay(m_blockSize, m_sampleRate);

    m_rateConverter = std::make_unique<CRealTimeFsConverterPcmOutput>(fileChannels);
    m_rateConverter->SetSampleRates(fileRate, outRate);
    // The rates are read back, because playing with others than those asked for would change pitch
    // and length.
    if (m_rateConverter->GetInputRate() != fileRate || m_rateConverter->GetOutputRate() != outRate)
        return false;
    m_rateConverter->Reset();
    m_ringBuffer = std::make_unique<PcmRingBuffer>(m_blockSize + 2048, fileChannels);

    // The largest refill: the largest block plus 100 output frames, at the file rate.
    const juce::int64 maxBlock = std::max(m_maximumBlock, m_blockSize);
    // Example for a block of 512, a file at 44100 Hz and a device at 48000 Hz: 612 * 44100 / 48000
    // gives 562, plus 1 is 563 frames to read. These convert to at most 613 when rounded up, plus
    // 2 is 615.
    const juce::int64 maxRead = (maxBlock + 100) * fileRate / outRate + 1;
    const juce::int64 maxConverted = ceilDiv(maxRead * outRate, fileRate) + 2;
    m_readBlock.setSize(fileChannels, static_cast<int>(maxRead), false, true, false);
    m_convertedBlock.setSize(fileChannels, static_cast<int>(maxConverted), false, true, false);
    m_ringOut.setSize(fileChannels, static_cast<int>(maxBlock), false, true, false);
    m_readPointers.allocate(static_cast<size_t>(fileChannels), true);
    m_convertedPointers.allocate(static_cast<size_t>(fileChannels), true);
    for (int c = 0; c < fileChannels; ++c)
    {
        // Taken after setSize, which may move the channel data.
        m_readPointers[c] = m_readBlock.getWritePointer(c);
        m_convertedPointers[c] = m_convertedBlock.getWritePointer(c);
    }
    return true;
}

void PreviewPlayer::prepareToStart(double sampleRate, int blockSize)
{
    const juce::ScopedLock lock(m_lock);
    m_sampleRate = sampleRate;
    m_blockSize = blockSize;
    m_deviceReady = true;
    m_ringBuffer.reset();
    if (m_bufferingSource != nullptr)
    {
        // The parts that depend on the device's rate and block are rebuilt, while the reader and
        // its source stay, so the file need not be opened again. buildChain also puts the position
        // back to 0.
        m_rateConverter.reset();
        m_bufferingSource->releaseResources();
        m_bufferingSource.reset();
        if (!buildChain())
            releaseChain();
    }
}

void PreviewPlayer::releaseDevice()
{
    m_deviceReady = false;
    // The test keeps an idle player from sending a stop, as stop sends its message in any case.
    if (isPlaying())
        stop();
}

void PreviewPlayer::start()
{
    // Sends a stop left from the last play first, so that listeners do not get it after the new
    // start.
    deliverEndStop();
    const juce::ScopedLock lock(m_lock);
    if (m_bufferingSource == nullptr || m_rateConverter == nullptr)
        return;
    // Drops frames converted for an earlier play. m_position is kept, so a play after stop goes on
    // from where reading had got to.
    if (m_ringBuffer != nullptr)
        m_ringBuffer->clear();
    m_playing = true;
    broadcastPlayerMessage(MessagePreviewPlayerStarted);
}

void PreviewPlayer::stop()
{
    deliverEndStop();
    const juce::ScopedLock lock(m_lock);
    m_playing = false;
    broadcastPlayerMessage(MessagePreviewPlayerStopped);
}

void PreviewPlayer::deliverEndStop()
{
    // Reading and clearing the flag in one step means that each raised flag is sent once.
    if (m_stoppedAtEnd.exchange(false))
        broadcastPlayerMessage(MessagePreviewPlayerStopped);
}

bool PreviewPlayer::waitForReadAhead(int frames, int timeoutMs)
{
    const juce::ScopedLock lock(m_lock);
    if (m_bufferingSource == nullptr)
        return false;
    const juce::int64 left = m_bufferingSource->getTotalLength() - m_position;
    // Waits for no more than the file has left or one refill can read; with nothing left there is
    // nothing to wait for. m_readBlock merely gives the request its shape. The lock is held
    // meanwhile, so process renders silence.
    const auto wanted = static_cast<int>(std::min<juce::int64>({frames, left, m_readBlock.getNumSamples()}));
    if (wanted <= 0)
        return true;
    const juce::AudioSourceChannelInfo next(&m_readBlock, 0, wanted);
    return m_bufferingSource->waitForNextAudioBlockReady(next,
                                                         static_cast<juce::uint32>(std::max(0, timeoutMs)));
}

void PreviewPlayer::setCurrentPosition(juce::int64 position)
{
    const juce::ScopedLock lock(m_lock);
    // Counted in frames of the file, not of the device.
    m_position = position;
}

void PreviewPlayer::refill(int n)
{
    const int ready = m_ringBuffer->getNumReadReadySamples();
    if (ready >= n)
        return;
    const juce::int64 fileRate = static_cast<juce::int64>(m_reader->sampleRate);
    const juce::int64 outRate = static_cast<juce::int64>(m_sampleRate);
    juce::int64 count = static_cast<juce::int64>(n) * fileRate / outRate;
    // Both divisions round down, so the ring slowly runs low: 512 output frames ask for 470 file
    // frames, which give about 511.6. Once fewer than 100 frames are ready, the file's equivalent
    // of 100 output frames is added, here 91, for 561 in all.
    if (ready <= 99)
        count += fileRate * 100 / outRate;
    count = std::min(count, static_cast<juce::int64>(m_readBlock.getNumSamples()));
    if (count <= 0)
        return;
    const auto frames = static_cast<int>(count);

    // Set before every read, so that a jump through setCurrentPosition or the return to 0 at the
    // end takes effect.
    m_bufferingSource->setNextReadPosition(m_position);
    m_bufferingSource->getNextAudioBlock(juce::AudioSourceChannelInfo(&m_readBlock, 0, frames));
    const auto converted = static_cast<int>(m_rateConverter->Process(
        m_readPointers.get(), m_convertedPointers.get(), static_cast<juce::uint32>(frames)));
    m_ringBuffer->write(m_convertedPointers.get(), std::min(converted, m_convertedBlock.getNumSamples()));
    // Advances by the frames asked for, even past the end of the file; that is how process finds
    // the end.
    m_position += count;
}

void PreviewPlayer::process(float** channels, int numChannels, int numSamples)
{
    const int n = std::max(0, numSamples);
    // Cleared first, so that every early way out below leaves silence and not old data.
    for (int c = 0; c < numChannels; ++c)
        std::fill(channels[c], channels[c] + n, 0.0f);

    const juce::ScopedTryLock lock(m_lock);
    if (!lock.isLocked() || !m_playing || m_bufferingSource == nullptr || m_rateConverter == nullptr)
        return;
    if (m_ringBuffer != nullptr && n <= m_ringOut.getNumSamples())
    {
        refill(n);
        // A block that cannot be filled completely stays silent, and its frames wait in the ring
        // for the next call.
        if (m_ringBuffer->getNumReadReadySamples() >= n)
        {
            m_ringBuffer->read(m_ringOut.getArrayOfWritePointers(), n);
            const int fileChannels = m_ringOut.getNumChannels();
            for (int c = 0; c < numChannels; ++c)
            {
                // A mono file goes to every output channel; with more file channels each feeds its
                // own output, and outputs beyond them stay silent.
                const int source = fileChannels == 1 ? 0 : c;
                if (source < fileChannels)
                    std::copy(m_ringOut.getReadPointer(source), m_ringOut.getReadPointer(source) + n,
                              channels[c]);
            }
        }
    }
    if (m_position >= m_bufferingSource->getTotalLength())
    {
        if (m_ringBuffer != nullptr)
            m_ringBuffer->clear();
        m_position = 0;
        // The playing flag falls before the stop flag rises, the order AudioPlayerManager's timer
        // counts on. No message is sent from here, because broadcasting allocates.
        m_playing = false;
        m_stoppedAtEnd = true;
    }
}
