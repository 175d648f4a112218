/*
 * Keeps one pattern as a raw byte image, gives access to a few of its header fields, and saves and
 * loads it as a padded chunk. A constant initial image is built once, and initialize() copies it
 * into an object. The field accessors work directly on m_image, after isFullImage() has shown that
 * it is long enough to hold them. Saving records the image's true size beside the padded one, and
 * loading uses it to drop the padding again.
 */
#include "common/DataCenter/SequenceData.h"

#include <array>

#include "common/Base/BaseUtilities.h"
#include "common/Base/Exception.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/ChunkWriter.h"
#include "common/DataCenter/PatternImageLayout.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
using PatternImageLayout::kEventsOffset;
using PatternImageLayout::kNameOffset;
using PatternImageLayout::kNameSize;
using PatternImageLayout::kRecordedLengthOffset;
using PatternImageLayout::kSampleNumberOffset;
using PatternImageLayout::kSpecifiedLengthOffset;
constexpr int kNumMeasures = 100;
constexpr int kPaddingAlignment = 16;

void putBig16(unsigned char* p, int v)
{
    p[0] = static_cast<unsigned char>((v >> 8) & 0xFF);
    p[1] = static_cast<unsigned char>(v & 0xFF);
}

void putBig32(unsigned char* p, std::uint32_t v)
{
    // The shifts run 24, 16, 8, 0, so the highest byte comes first: 1308 (0x51C) becomes 00 00 05
    // 1C.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((v >> (24 - 8 * i)) & 0xFF);
}

int getBig16(const unsigned char* p)
{
    return (p[0] << 8) | p[1];
}

/** "SEQP", four recorded measures of nothing, 95 empty ones, the end marker. */
std::array<unsigned char, SequenceData::kInitialSize> makeInitialPattern()
{
    std::array<unsigned char, SequenceData::kInitialSize> image{};
    image.fill(0xFF);
    auto* p = image.data();
    std::memcpy(p, "SEQP", 4);
    putBig32(p + 4, SequenceData::kInitialSize);
    putBig16(p + kSpecifiedLengthOffset, 4);
    putBig16(p + kRecordedLengthOffset, 4);
    // The event total covers the four recorded measures, two events each, and leaves out the empty
    // ones.
    putBig32(p + 12, 8);
    // The hundredth entry lies 8 * 99 = 792 bytes past the first and so points at the end marker.
    for (int m = 0; m < kNumMeasures; ++m)
        putBig32(p + 16 + 4 * m, static_cast<std::uint32_t>(kEventsOffset + 8 * m));
    p[kSampleNumberOffset] = 0;
    std::memcpy(p + kNameOffset, "INITPTRN", kNameSize);
    auto* event = p + kEventsOffset;
    for (int m = 0; m < kNumMeasures - 1; ++m)
    {
        // Bytes 2 and 3 count the measure's events, this header included. The F0 event then
        // advances by 0x0180 = 384 ticks, which fills the measure.
        const unsigned char measure[8] = {0xFF, static_cast<unsigned char>(m), 0x00, 0x02, 0xF0, 0x00, 0x01,
                                          0x80};
        std::memcpy(event, measure, sizeof(measure));
        event += sizeof(measure);
    }
    // 0x63 is 99, the number after the last measure's 98. The marker has no advance, so its count
    // is 1.
    const unsigned char marker[4] = {0xFF, 0x63, 0x00, 0x01};
    std::memcpy(event, marker, sizeof(marker));
    return image;
}

const std::array<unsigned char, SequenceData::kInitialSize> PatInitData = makeInitialPattern();
} // namespace

SequenceData::SequenceData()
{
    // A virtual call in a constructor does not reach an override in a derived class; this runs the
    // version below.
    initialize();
}

SequenceData& SequenceData::operator=(const SequenceData& other)
{
    // An empty block is not copy-assigned: that would copy from a null pointer.
    if (&other != this)
    {
        if (other.m_image.isEmpty())
            m_image.reset();
        else
            m_image = other.m_image;
    }
    return *this;
}

bool SequenceData::operator==(const SequenceData& other) const
{
    // Comparing the sizes first keeps memcmp inside both blocks, and two empty images are equal
    // without handing it null pointers.
    const auto size = m_image.getSize();
    return size == other.m_image.getSize() &&
           (size == 0 || std::memcmp(m_image.getData(), other.m_image.getData(), size) == 0);
}

const unsigned char* SequenceData::GetInitPatternPtr()
{
    return PatInitData.data();
}

void SequenceData::initialize()
{
    m_image.replaceAll(PatInitData.data(), PatInitData.size());
}

bool SequenceData::setDataSize(int size)
{
    if (size < 0 || size > kMaxSize)
        return false;
    // Bytes that fit the new size are kept. The block may move, so pointers taken from getData()
    // earlier must be fetched again.
    m_image.setSize(static_cast<size_t>(size), true);
    return true;
}

juce::String SequenceData::getName() const
{
    // A first byte of 0xFF marks an unset name, which reads as the default one.
    if (!isFullImage() || bytes()[kNameOffset] == 0xFF)
        return "INITPTRN";
    // The name is cleaned in a local copy, so the image keeps its original bytes. The cast to
    // unsigned matters where char is signed: 0xC1 would be -63 there and pass the test.
    char name[kNameSize + 1];
    extractString(name, reinterpret_cast<const char*>(bytes() + kNameOffset), kNameSize);
    // Received images may carry any bytes: those above 127 show as '?'.
    for (auto& c : name)
        if (static_cast<unsigned char>(c) > 127)
            c = '?';
    return juce::String(name);
}

void SequenceData::setName(const juce::String& name)
{
    if (!isFullImage() || isUsingMultiByteChar(name))
        return;
    const auto text = getAvailableString(name).substring(0, kNameSize);
    fillSpaceString(reinterpret_cast<char*>(bytes() + kNameOffset), text.toRawUTF8(), kNameSize);
}

int SequenceData::getSampleNumber() const
{
    // 0xFF stands for an unset sample and reads as 0.
    if (!isFullImage() || bytes()[kSampleNumberOffset] == 0xFF)
        return 0;
    return bytes()[kSampleNumberOffset];
}

void SequenceData::setSampleNumber(int sample)
{
    // The low 8 bits are stored without a range check; 255 would read back as 0, because the
    // getter takes it for unset.
    if (isFullImage())
        bytes()[kSampleNumberOffset] = static_cast<unsigned char>(sample);
}

int SequenceData::getSequenceLength() const
{
    return isFullImage() ? getBig16(bytes() + kRecordedLengthOffset) : 0;
}

int SequenceData::getSequenceSpecifiedLength() const
{
    return isFullImage() ? getBig16(bytes() + kSpecifiedLengthOffset) : 0;
}

void SequenceData::setSequenceSpecifiedLength(int length)
{
    // The recorded length is a separate field and stays as it is.
    if (isFullImage() && length >= 0 && length <= 99)
        putBig16(bytes() + kSpecifiedLengthOffset, length);
}

int SequenceData::getBlockDataSize() const
{
    const int size = getDataSize();
    if (size < 1)
        return size;
    // 1308 bytes take 0 * 2048 + 2048 = 2048, while 2048 bytes take 2048 + 2048 = 4096. An empty
    // image takes 0.
    return size / kStorageBlockSize * kStorageBlockSize + kStorageBlockSize;
}

int SequenceData::getStreamLength()
{
    const int size = getDataSize();
    if (size == 0)
        return ChunkWriter::getHeaderSize();
    // The padding is 1 to 16 bytes: 1308 leaves a remainder of 12 and gets 4, but 1312 divides
    // evenly and gets a full 16. saveToStream() derives its payload from this value, so both must
    // use the same rule.
    return ChunkWriter::getHeaderSize() + size + (kPaddingAlignment - size % kPaddingAlignment);
}

bool SequenceData::saveToStream(juce::OutputStream* stream)
{
    const int size = getDataSize();
    const int payload = getStreamLength() - ChunkWriter::getHeaderSize();
    // The header carries the padded payload and the real image size. Failures from here on are
    // thrown, not returned as false.
    const ChunkWriter header(getStreamId(), payload, 0, ChunkWriter::kFormatVersion, 0, 1, size);
    if (!header.write(stream))
        throw Exception("Error_FileFailedToWriteSequenceHeader");
    if (size == 0)
        return true;

    if (!stream->write(m_image.getData(), static_cast<size_t>(size)))
        throw Exception("Error_FileFailedToWriteSequenceData");
    unsigned char fill[kPaddingAlignment];
    std::memset(fill, 0xFF, sizeof(fill));
    if (!stream->write(fill, static_cast<size_t>(payload - size)))
        throw Exception("Error_FileFailedToWriteSequenceData");
    return true;
}

bool SequenceData::loadFromStream(juce::InputStream* stream)
{
    if (!ChunkReader::isChunk(stream, getStreamId()))
        throw Exception("Error_FileFileIsNotSequenceDataFile");
    ChunkReader chunk;
    if (!chunk.read(stream, getStreamId()))
        throw Exception("Error_FileFailedToReadSequenceHeader");

    // An empty payload is how an empty image was saved, so it is a valid result and not an error.
    if (chunk.getPayloadSize() == 0)
    {
        m_image.reset();
        stream->setPosition(chunk.getChunkEnd());
        return true;
    }

    // The image comes from inside the payload only, and nothing beyond the
    // element size is allocated.
    const int size = chunk.getElementSize();
    if (size < 0 || size > kMaxSize || size > chunk.getPayloadSize() || !chunk.isPayloadComplete(stream))
        throw Exception("Error_FileFailedToReadSequenceData");

    // Reading goes into a separate block that is swapped in at the end, so an exception leaves the
    // current image untouched.
    juce::MemoryBlock image(static_cast<size_t>(size), false);
    {
        // The final false leaves the source stream with its owner.
        juce::SubregionStream payload(stream, chunk.getPayloadStart(), chunk.getPayloadSize(), false);
        if (size > 0 && payload.read(image.getData(), size) != size)
            throw Exception("Error_FileFailedToReadSequenceData");
    }
    m_image.swapWith(image);
    // This steps over the padding, so the next chunk can be read from here.
    stream->setPosition(chunk.getChunkEnd());
    return true;
}
