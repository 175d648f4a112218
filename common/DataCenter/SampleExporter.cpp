/*
 * Encodes a sample's float audio into a file, turning it into 32-bit integers block by block and
 * leaving the reduction to the wanted bit depth to the JUCE writer. executeExport settles the
 * frame count and gives SafeFileWriter a callback, which runs writeTo on the stream it receives.
 * That stream is only borrowed, while a JUCE writer deletes its own, so a forwarding stream stands
 * between them. writeTo depends on its order: encode, delete the writer so that the header is
 * complete, then return the stream to the end of the data.
 */
#include "common/DataCenter/SampleExporter.h"

#include <vector>

#include "common/DataCenter/AudioBuffer.h"
#include "library/tbx/SafeFileWriter.h"

namespace
{
/** Hands a writer a stream it may delete without deleting the real one,
    and notes the end of what was written: a writer finishes by seeking back
    to its header. */
class ForwardingOutputStream : public juce::OutputStream
{
public:
    // Both are kept as references, so the stream and the end variable must outlive this object.
    ForwardingOutputStream(juce::OutputStream& target, juce::int64& end) : m_target(target), m_end(end) {}

    void flush() override { m_target.flush(); }
    bool setPosition(juce::int64 position) override { return m_target.setPosition(position); }
    juce::int64 getPosition() override { return m_target.getPosition(); }
    bool write(const void* data, size_t numBytes) override
    {
        const bool ok = m_target.write(data, numBytes);
        // The furthest position wins: after audio up to byte 1000, a header rewrite that stops at
        // byte 44 leaves the end at 1000.
        m_end = juce::jmax(m_end, m_target.getPosition());
        return ok;
    }

private:
    juce::OutputStream& m_target;
    juce::int64& m_end;
};

int toSignedInt(float value)
{
    // Scaled as double because a float cannot hold 2147483647 exactly; 0.5 becomes 1073741824.
    const double scaled = static_cast<double>(value) * 2147483648.0;
    // Clamped before the cast, since casting a double beyond the int range is undefined. 1.0
    // scales to 2147483648 and gives 2147483647; -1.0 gives -2147483647, so both limits have the
    // same magnitude.
    if (scaled >= 2147483647.0)
        return 2147483647;
    if (scaled <= -2147483647.0)
        return -2147483647;
    return static_cast<int>(scaled);
}
} // namespace

SampleExporter::SampleExporter(const juce::File& file, int bitsPerSample,
                               std::unique_ptr<juce::AudioFormat> format)
    : m_file(file), m_bitsPerSample(bitsPerSample), m_format(std::move(format))
{
}

SampleExporter::~SampleExporter() = default;

bool SampleExporter::executeExport(const AudioBuffer* buffer, int maxFrames)
{
    // Reset first, so that an early return does not leave the previous export's outcome standing.
    m_outcome = SafeFileWriter::Outcome::failed;
    if (buffer == nullptr || m_format == nullptr)
        return false;
    int frames = buffer->getNumPublicSamples();
    if (maxFrames != 0)
        frames = juce::jmin(frames, maxFrames);
    m_outcome = SafeFileWriter::writeWithOutcome(m_file, [&](juce::OutputStream& stream)
                                                 { return writeTo(stream, *buffer, frames); });
    return m_outcome == SafeFileWriter::Outcome::written;
}

bool SampleExporter::writeTo(juce::OutputStream& stream, const AudioBuffer& buffer, int frames)
{
    const int channels = buffer.getNumChannels();
    juce::int64 end = stream.getPosition();
    auto forwarding = std::make_unique<ForwardingOutputStream>(stream, end);
    // JUCE takes over the stream only when it returns a writer; on null the unique_ptr still holds
    // the stream and deletes it.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        m_format->createWriterFor(forwarding.get(), buffer.getSampleRate(),
                                  static_cast<unsigned int>(channels), m_bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    forwarding.release(); // the writer owns it now

    std::vector<std::vector<int>> blocks(static_cast<size_t>(channels), std::vector<int>(kBlockFrames));
    // The extra entry stays null and ends the channel list that write() is given.
    std::vector<const int*> pointers(static_cast<size_t>(channels) + 1, nullptr);
    bool ok = true;
    for (int position = 0; ok && position < frames; position += kBlockFrames)
    {
        // The last block is cut to what remains: 10000 frames go out as 8192 and 1808.
        const int block = juce::jmin(kBlockFrames, frames - position);
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* source = buffer.getReadPointer(ch, position);
            auto& target = blocks[static_cast<size_t>(ch)];
            for (int i = 0; i < block; ++i)
                target[static_cast<size_t>(i)] = source != nullptr ? toSignedInt(source[i]) : 0;
            pointers[static_cast<size_t>(ch)] = target.data();
        }
        ok = writer->write(pointers.data(), block);
    }
    // The writer completes the header when it is deleted, before the file is
    // flushed and put in place.
    writer.reset();
    // Closing the writer can leave the position inside the header. The seek comes first in the
    // expression so that it also happens after a failed block.
    return stream.setPosition(end) && ok;
}
