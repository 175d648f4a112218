#include "common/DataCenter/BankChunkCopier.h"

#include <cstring>
#include <limits>

#include "common/Base/Exception.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankDataInformation.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/ChunkWriter.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/PackedBytes.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"

namespace
{
constexpr int kHeaderSize = ChunkWriter::getHeaderSize();
constexpr int kCopyBlockSize = 1 << 18;
constexpr int kNumBankChildren = 4;

/** Thrown inside the copy when the chunk is not in the saved form. */
struct NotSavedForm
{
};

void need(bool condition)
{
    if (!condition)
        throw NotSavedForm();
}

/** One copy from input to output; every chunk it passes on is first checked
    to be what the save writes. */
class Copy
{
public:
    Copy(juce::InputStream& input, juce::OutputStream& output) : m_input(input), m_output(output) {}

    /** The bank's chunk; the summary takes the names, the patterns and the
        effect, sampleUsage the sample memory the samples take. */
    void bank(BankData& summary, juce::int64& sampleUsage)
    {
        set(summary.getStreamId(), kNumBankChildren,
            [&](int child) -> juce::int64
            {
                switch (child)
                {
                case 0:
                    return small(*summary.getChildData(0), BankData::kPackedParameterSize);
                case 1:
                    return set(summary.getSampleSet()->getStreamId(), SampleSet::kNumSamples,
                               [&](int i) { return sample(*summary.getSampleData(i), sampleUsage); });
                case 2:
                    // A pattern's payload is its image and at most 16 bytes of padding.
                    return set(summary.getSequenceSet()->getStreamId(), SequenceSet::kNumSequences,
                               [&](int i)
                               { return small(*summary.getSequenceData(i), SequenceData::kMaxSize + 16); });
                default:
                    return small(*summary.getEffectData(), EffectData::kPayloadSize);
                }
            });
    }

private:
    /** Reads the header of an id chunk into bytes. */
    ChunkReader readHeader(const juce::String& id, unsigned char* bytes)
    {
        need(m_input.read(bytes, kHeaderSize) == kHeaderSize);
        juce::MemoryInputStream header(bytes, kHeaderSize, false);
        ChunkReader chunk;
        need(chunk.read(&header, id));
        return chunk;
    }

    /** The header bytes must be those the save writes for these fields. */
    static void expectHeader(const unsigned char* bytes, const juce::String& id, juce::int64 payload,
                             int count, juce::int64 elementSize)
    {
        constexpr auto largest = std::numeric_limits<int>::max();
        need(payload <= largest && elementSize <= largest);
        juce::MemoryOutputStream expected(static_cast<size_t>(kHeaderSize));
        ChunkWriter(id, static_cast<int>(payload), 0, ChunkWriter::kFormatVersion, 0, count,
                    static_cast<int>(elementSize))
            .write(&expected);
        need(expected.getDataSize() == static_cast<size_t>(kHeaderSize) &&
             std::memcmp(expected.getData(), bytes, static_cast<size_t>(kHeaderSize)) == 0);
    }

    void emit(const void* bytes, juce::int64 size)
    {
        if (size > 0 && !m_output.write(bytes, static_cast<size_t>(size)))
            throw Exception("Error_FileFailedToWriteTemporaryFile");
    }

    /** Passes size bytes on unread. The block grows to the largest run
        passed, at most kCopyBlockSize: banks of empty or short samples need
        no large one. */
    void pass(juce::int64 size)
    {
        if (const auto wanted = static_cast<int>(juce::jmin<juce::int64>(size, kCopyBlockSize));
            wanted > m_blockSize)
        {
            m_block.malloc(static_cast<size_t>(wanted));
            m_blockSize = wanted;
        }
        while (size > 0)
        {
            const int count = static_cast<int>(juce::jmin<juce::int64>(size, kCopyBlockSize));
            need(m_input.read(m_block.get(), count) == count);
            emit(m_block.get(), count);
            size -= count;
        }
    }

    /** A set of count children, each copied by child(index), which returns
        the length of the chunk it copied. Returns the set's chunk length. */
    template <typename Child>
    juce::int64 set(const juce::String& id, int count, Child&& child)
    {
        unsigned char header[kHeaderSize];
        need(readHeader(id, header).getElementCount() == count);
        emit(header, kHeaderSize);

        juce::int64 payload = 0;
        juce::int64 first = 0;
        bool same = true;
        for (int i = 0; i < count; ++i)
        {
            const auto length = child(i);
            payload += length;
            if (i == 0)
                first = length;
            else if (length != first)
                same = false;
        }
        expectHeader(header, id, payload, count, same ? first : 0);
        return kHeaderSize + payload;
    }

    /** A chunk of at most maxPayload bytes: loaded into item and saved
        again, it must come out as it went in. */
    juce::int64 small(Data& item, int maxPayload)
    {
        unsigned char header[kHeaderSize];
        const auto chunk = readHeader(item.getStreamId(), header);
        need(chunk.getPayloadSize() <= maxPayload);
        const int size = kHeaderSize + chunk.getPayloadSize();
        juce::HeapBlock<unsigned char> bytes(static_cast<size_t>(size));
        std::memcpy(bytes.get(), header, static_cast<size_t>(kHeaderSize));
        need(m_input.read(bytes.get() + kHeaderSize, chunk.getPayloadSize()) == chunk.getPayloadSize());
        try
        {
            juce::MemoryInputStream loaded(bytes.get(), static_cast<size_t>(size), false);
            item.loadFromStream(&loaded);
            juce::MemoryOutputStream saved(static_cast<size_t>(size));
            item.saveToStream(&saved);
            need(saved.getDataSize() == static_cast<size_t>(size) &&
                 std::memcmp(saved.getData(), bytes.get(), static_cast<size_t>(size)) == 0);
        }
        catch (const Exception&)
        {
            throw NotSavedForm();
        }
        emit(bytes.get(), size);
        return size;
    }

    /** A sample: its images are checked and taken by the summary, its PCM
        passes on unread. */
    juce::int64 sample(SampleData& summary, juce::int64& usage)
    {
        constexpr int imagesEnd = kHeaderSize + SampleData::kPackedImagesSize;
        constexpr int leadSize = imagesEnd + SampleData::kFillerSize;
        unsigned char lead[leadSize];
        readHeader(summary.getStreamId(), lead);
        need(m_input.read(lead + kHeaderSize, leadSize - kHeaderSize) == leadSize - kHeaderSize);
        for (int i = imagesEnd; i < leadSize; ++i)
            need(lead[i] == 0xFF);

        SampleData::PackedSampleParameter parameter;
        SampleData::PackedSampleHeader sampleHeader;
        std::memcpy(parameter.bytes.data(), lead + kHeaderSize, parameter.bytes.size());
        std::memcpy(sampleHeader.bytes.data(), lead + kHeaderSize + SampleData::kPackedParameterSize,
                    sampleHeader.bytes.size());
        need(SampleData::isSavedForm(parameter, sampleHeader));

        const juce::int64 pcmSize = PackedBytes::getUInt32(sampleHeader.bytes.data());
        const juce::int64 paddingSize =
            SampleData::kPaddingAlignment - pcmSize % SampleData::kPaddingAlignment;
        const juce::int64 payload = leadSize - kHeaderSize + pcmSize + paddingSize;
        expectHeader(lead, summary.getStreamId(), payload, 1, payload);

        emit(lead, leadSize);
        pass(pcmSize);
        unsigned char padding[SampleData::kPaddingAlignment];
        need(m_input.read(padding, static_cast<int>(paddingSize)) == paddingSize);
        for (int i = 0; i < paddingSize; ++i)
            need(padding[i] == 0xFF);
        emit(padding, paddingSize);

        summary.setByPackedData(parameter);
        usage += SampleData::getStorageUsageForSize(static_cast<int>(pcmSize));
        return kHeaderSize + payload;
    }

    juce::InputStream& m_input;
    juce::OutputStream& m_output;
    juce::HeapBlock<char> m_block;
    int m_blockSize = 0;
};
} // namespace

namespace
{
/** Reads the header of the chunk at the input's position into chunk and puts
    the input back; true when it is a whole bank chunk of this version. */
bool readCurrentHeader(juce::InputStream& input, ChunkReader& chunk)
{
    const auto start = input.getPosition();
    const bool current = chunk.read(&input, "4807BnkD") && chunk.isPayloadComplete(&input) &&
                         chunk.getVersion() == ChunkWriter::kFormatVersion &&
                         chunk.getElementCount() == kNumBankChildren;
    input.setPosition(start);
    return current;
}
} // namespace

bool BankChunkCopier::hasCurrentHeader(juce::InputStream& input)
{
    ChunkReader chunk;
    return readCurrentHeader(input, chunk);
}

bool BankChunkCopier::copy(juce::InputStream& input, juce::OutputStream& output,
                           BankDataInformation& information)
{
    const auto start = input.getPosition();
    ChunkReader chunk;
    if (!readCurrentHeader(input, chunk))
        return false;

    BankData summary;
    juce::int64 sampleUsage = 0;
    try
    {
        // Nothing is read past the bank's own chunk.
        juce::SubregionStream bank(&input, start, chunk.getChunkEnd() - start, false);
        Copy(bank, output).bank(summary, sampleUsage);
    }
    catch (const NotSavedForm&)
    {
        input.setPosition(start);
        return false;
    }
    input.setPosition(chunk.getChunkEnd());

    information.updateInformationFrom(&summary);
    information.setValidStorageSize(sampleUsage <= SampleSet::kStorageSize &&
                                    summary.getSequenceFreeStorageSize() >= 0);
    return true;
}
