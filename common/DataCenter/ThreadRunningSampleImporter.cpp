#include "common/DataCenter/ThreadRunningSampleImporter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <new>
#include <vector>

#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "library/tbx/CTBXRiffChunkList.h"

namespace
{
std::unique_ptr<juce::AudioFormat> formatFor(const juce::File& file)
{
    std::unique_ptr<juce::AudioFormat> formats[] = {std::make_unique<juce::WavAudioFormat>(),
                                                    std::make_unique<juce::AiffAudioFormat>()};
    for (auto& format : formats)
        if (format->canHandleFile(file))
            return std::move(format);
    return nullptr;
}

/** Whether the marker, comment and instrument chunks of an AIFF file hold
    what they claim. JUCE's reader trusts them: a marker or comment count
    beyond its chunk makes it build up to 65535 entries from nothing (which
    takes minutes), and an instrument chunk's size is allocated before it is
    read. The stream is left at its start. */
bool hasSoundAiffChunks(juce::InputStream& in)
{
    constexpr int kFormHeaderSize = 12;
    constexpr int kMinEntrySize = 8; // a marker or comment with an empty text
    const auto chunkName = [](const char* name)
    { return static_cast<int>(juce::ByteOrder::bigEndianInt(name)); };
    const juce::int64 fileSize = in.getTotalLength();
    bool sound = true;
    in.setPosition(kFormHeaderSize);
    while (sound && in.getPosition() + 8 <= fileSize)
    {
        const int type = in.readIntBigEndian();
        const juce::int64 length = static_cast<juce::uint32>(in.readIntBigEndian());
        const juce::int64 start = in.getPosition();
        if (type == chunkName("MARK") || type == chunkName("COMT") || type == chunkName("INST"))
        {
            sound = length <= fileSize - start;
            if (sound && type != chunkName("INST"))
            {
                const int count = static_cast<juce::uint16>(in.readShortBigEndian());
                sound = 2 + static_cast<juce::int64>(count) * kMinEntrySize <= length;
            }
        }
        in.setPosition(start + length + (length & 1));
    }
    in.setPosition(0);
    return sound;
}

} // namespace

ThreadRunningSampleImporter::ThreadRunningSampleImporter(SampleData* target, const juce::File& file)
    : ThreadRunningAction("SampleImport"), m_target(target), m_file(file)
{
    juce::int64 free = 0;
    if (auto* bank = getCurrentBankData())
        free = bank->getSampleFreeStorageSize();
    const juce::int64 usage = target != nullptr ? target->getStorageUsage() : 0;
    m_maxFrames = juce::jmax<juce::int64>(0, (free + usage + kBankSampleMemory) / 4);
    for (const auto* key : {"ThreadRunningSampleImporter_Loading", "ThreadRunningSampleImporter_Converting",
                            "ThreadRunningSampleImporter_Finished", "ThreadRunningSampleImporter_Canceled",
                            "ThreadRunningSampleImporter_FailedToImport", "Error_FileOver2Channel"})
        m_texts.set(key, getLocalizedString(key));
}

juce::String ThreadRunningSampleImporter::textOf(const juce::String& statusKey) const
{
    return m_texts[statusKey];
}

ThreadRunningSampleImporter::~ThreadRunningSampleImporter()
{
    cancelAndJoin();
}

bool ThreadRunningSampleImporter::isDeviceRate(int rate)
{
    return rate == 6000 || rate == 12000 || rate == 24000 || rate == 48000;
}

void ThreadRunningSampleImporter::fail(const juce::String& statusKey)
{
    setCurrentStatusText(textOf(statusKey));
    errorHappened();
}

void ThreadRunningSampleImporter::perform()
{
    auto format = formatFor(m_file);
    auto file = std::make_unique<juce::FileInputStream>(m_file);
    if (m_target == nullptr || format == nullptr || file->failedToOpen())
    {
        errorHappened();
        return;
    }

    setCurrentStatusText(textOf("ThreadRunningSampleImporter_Loading"));
    std::unique_ptr<juce::InputStream> stream = std::move(file);
    if (dynamic_cast<juce::AiffAudioFormat*>(format.get()) != nullptr && !hasSoundAiffChunks(*stream))
    {
        fail("ThreadRunningSampleImporter_FailedToImport");
        return;
    }
    if (dynamic_cast<juce::WavAudioFormat*>(format.get()) != nullptr)
    {
        // JUCE's reader trusts every chunk length and count it meets (it
        // allocates what a chunk claims and can loop for ever at a chunk that
        // runs past the end), and it builds a channel layout one channel at a
        // time for all that a header claims: it only sees the format and the
        // sample frames that the walk found sound.
        const CTBXRiffChunkList chunks(*stream);
        if (chunks.getNumChannels() > 2)
        {
            fail("Error_FileOver2Channel");
            return;
        }
        stream = chunks.createSoundStream(std::move(stream));
        if (stream == nullptr)
        {
            fail("ThreadRunningSampleImporter_FailedToImport");
            return;
        }
    }
    // The stream stays ours until a reader takes it: a format that fails to
    // open it must not delete it as well.
    std::unique_ptr<juce::AudioFormatReader> reader(format->createReaderFor(stream.get(), false));
    if (reader == nullptr)
    {
        fail("ThreadRunningSampleImporter_FailedToImport");
        return;
    }
    stream.release(); // the reader owns it now

    const int channels = static_cast<int>(reader->numChannels);
    if (channels > 2)
    {
        fail("Error_FileOver2Channel");
        return;
    }
    // The readers decode 8-, 16-, 24- and 32-bit frames only; any other depth
    // would come back as silence.
    const int bits = static_cast<int>(reader->bitsPerSample);
    const bool readableDepth = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const int rate = static_cast<int>(reader->sampleRate);
    if (channels < 1 || !readableDepth || !isDeviceRate(rate) || reader->lengthInSamples < 0)
    {
        fail("ThreadRunningSampleImporter_FailedToImport");
        return;
    }

    // A header may claim more frames than the file holds: only the frames
    // that its bytes can carry are taken, so nothing is allocated for the rest.
    const juce::int64 bytesPerFrame = bits / 8 * channels;
    const juce::int64 framesInFile = m_file.getSize() / bytesPerFrame;
    const int frames = static_cast<int>(juce::jmin(reader->lengthInSamples, m_maxFrames, framesInFile));
    try
    {
        SampleData copy(*m_target);
        copy.setSize(channels, frames + 1, rate);
        std::vector<float*> pointers(static_cast<size_t>(channels));
        for (int position = 0; position < frames; position += kBlockFrames)
        {
            if (m_cancelled.load() || threadShouldExit())
            {
                setCurrentStatusText(textOf("ThreadRunningSampleImporter_Canceled"));
                finished();
                return;
            }
            const int block = juce::jmin(kBlockFrames, frames - position);
            for (int ch = 0; ch < channels; ++ch)
                pointers[static_cast<size_t>(ch)] = copy.getWritePointer(ch, position);
            if (!reader->read(pointers.data(), channels, position, block))
            {
                fail("ThreadRunningSampleImporter_FailedToImport");
                return;
            }
            setProgress(static_cast<double>(position + block) / frames * 0.99);
        }
        copy.modified();
        setCurrentStatusText(textOf("ThreadRunningSampleImporter_Converting"));
        copy.setParameter(SampleData::kStartPoint, 0);
        copy.setParameter(SampleData::kEndPoint, juce::jmax(0, copy.getNumPublicSamples() - 1));
        m_target->takeFrom(copy);
    }
    catch (const std::bad_alloc&)
    {
        fail("ThreadRunningSampleImporter_FailedToImport");
        return;
    }
    m_imported = true;
    setCurrentStatusText(textOf("ThreadRunningSampleImporter_Finished"));
    setProgress(1.0);
    finished();
}
