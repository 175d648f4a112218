/*
 * Keeps the global settings as packed bytes and reads or writes a setting in place, through the
 * table row that gives its byte, shift and mask. Saving puts the image behind a chunk header as it
 * stands. Loading fills a local image and takes it over only once the payload has proved complete,
 * so an exception leaves the current settings as they were.
 */
#include "common/DataCenter/GlobalData.h"

#include "common/Base/Exception.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/ChunkWriter.h"

// Columns are byte, shift, mask, min, max and offset. The rows must stand in the order of
// GlobalParameterId, which indexes them.
const GlobalData::ParameterDescriptor GlobalData::m_descriptor[GlobalData::kNumParameters] = {
    {0, 5, 7, 0, 4, 0},   // metronome
    {0, 4, 1, 0, 1, 0},   // memory protect
    {0, 2, 3, 0, 2, 0},   // LCD backlight mode
    {0, 1, 1, 0, 1, 0},   // audio in mode
    {0, 0, 1, 0, 1, 0},   // pattern change mode
    {1, 0, 15, 0, 15, 0}, // global MIDI channel, 0 = channel 1
    {2, 0, 15, 0, 15, 0}, // keyboard MIDI channel
    {3, 4, 3, 0, 1, 0},   // MIDI local control
    {3, 2, 3, 0, 2, 0},   // MIDI routing
    {3, 0, 3, 0, 3, 0},   // MIDI clock
    {4, 0, 3, 0, 2, 0},   // audio in level
    {5, 3, 7, 0, 4, 0},   // start trim
    {5, 0, 7, 0, 4, 0},   // end trim
};

namespace
{
// Read through the table, 0x46 gives metronome 2, memory protect 0, backlight 1, audio in mode 1
// and pattern change mode 0. The bytes not listed are zero.
constexpr GlobalData::PackedGlobalData kDefaultImage = {{0x46, 0x00, 0x01, 0x11, 0x00, 0x1A}};
} // namespace

GlobalData::GlobalData() : m_image(kDefaultImage) {}

void GlobalData::initialize()
{
    m_image = kDefaultImage;
}

int GlobalData::getParameter(int id) const
{
    if (id == -1)
        return 0;
    const auto& field = m_descriptor[juce::jlimit(0, kNumParameters - 1, id)];
    int value = (m_image.bytes[static_cast<size_t>(field.byte)] >> field.shift) & field.mask;
    if (field.min < 0)
        value = static_cast<juce::int8>(value);
    return value - field.offset;
}

void GlobalData::setParameter(int id, int value)
{
    if (id == -1)
        return;
    const auto& field = m_descriptor[juce::jlimit(0, kNumParameters - 1, id)];
    auto& byte = m_image.bytes[static_cast<size_t>(field.byte)];
    // Start trim 4 becomes 0x20; clearing mask 0x38 in the default 0x1A leaves 0x02, so the byte
    // ends as 0x22 and end trim stays 2.
    const int bits = ((value + field.offset) & 0xFF & field.mask) << field.shift;
    byte = static_cast<unsigned char>((byte & ~(field.mask << field.shift)) | bits);
}

bool GlobalData::saveToStream(juce::OutputStream* stream)
{
    const ChunkWriter header(getStreamId(), kPackedSize, 0, ChunkWriter::kFormatVersion, 0, 1, kPackedSize);
    if (!header.write(stream))
        throw Exception("Error_FileFailedToWriteGlobalHeader");
    if (!stream->write(m_image.bytes.data(), m_image.bytes.size()))
        throw Exception("Error_FileFailedToWriteGlobalData");
    return true;
}

bool GlobalData::loadFromStream(juce::InputStream* stream)
{
    // Asked first so that a file of another kind gets its own message.
    if (!ChunkReader::isChunk(stream, getStreamId()))
        throw Exception("Error_FileIsNotGlobalDataFile");
    ChunkReader chunk;
    if (!chunk.read(stream, getStreamId()))
        throw Exception("Error_FileFailedToReadGlobalHeader");

    PackedGlobalData image;
    {
        juce::SubregionStream payload(stream, chunk.getPayloadStart(), chunk.getPayloadSize(), false);
        if (payload.read(image.bytes.data(), kPackedSize) != kPackedSize)
            throw Exception("Error_FileFailedToReadGlobalData");
    }
    if (!chunk.isPayloadComplete(stream))
        throw Exception("Error_FileFailedToReadGlobalData");

    m_image = image;
    // Skips what a payload longer than the image still holds.
    stream->setPosition(chunk.getChunkEnd());
    return true;
}
