/*
 * Keeps one effect as a 36-byte image that the getters and setters work on in place, and moves
 * that image to and from a chunk. Byte 0 holds the type, bytes 2 and 3 the knob assignments and
 * bytes 4 to 35 the parameter slots. Slot and knob indexes are checked before the array is
 * touched, while values are merely narrowed to a byte.
 */
#include "common/DataCenter/EffectData.h"

#include "common/Base/Exception.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/ChunkWriter.h"

namespace
{
constexpr int kTypeByte = 0;
constexpr int kKnobByte = 2;
constexpr int kParameterByte = 4;
// These equal the defaults of the eight kReverb rows. Change both together, or a new object would
// differ from one reset to type 6 through the accessor.
constexpr unsigned char kInitReverbParameters[8] = {10, 1, 19, 39, 10, 20, 0, 63};
} // namespace

EffectData::EffectData()
{
    initialize();
}

void EffectData::initialize()
{
    m_image.bytes.fill(0);
    m_image.bytes[kTypeByte] = 6;
    m_image.bytes[kKnobByte] = 2;
    m_image.bytes[kKnobByte + 1] = 0;
    for (size_t i = 0; i < sizeof(kInitReverbParameters); ++i)
        m_image.bytes[kParameterByte + i] = kInitReverbParameters[i];
}

int EffectData::getKnobAssign(int knob) const
{
    if (knob < 0 || knob > 1)
        return 0;
    return m_image.bytes[static_cast<size_t>(kKnobByte + knob)];
}

void EffectData::setKnobAssign(int knob, int parameter)
{
    if (knob >= 0 && knob <= 1)
        m_image.bytes[static_cast<size_t>(kKnobByte + knob)] = static_cast<unsigned char>(parameter);
}

int EffectData::getParameter(int index) const
{
    if (index < 0 || index >= kNumParameters)
        return 0;
    return m_image.bytes[static_cast<size_t>(kParameterByte + index)];
}

void EffectData::setParameter(int index, int value)
{
    if (index >= 0 && index < kNumParameters)
        m_image.bytes[static_cast<size_t>(kParameterByte + index)] = static_cast<unsigned char>(value);
}

bool EffectData::saveToStream(juce::OutputStream* stream)
{
    const ChunkWriter header(getStreamId(), kPayloadSize, 0, ChunkWriter::kFormatVersion, 0, 1, kPayloadSize);
    if (!header.write(stream))
        throw Exception("Error_FileFailedToWriteEffectHeader");

    unsigned char payload[kPayloadSize];
    std::memcpy(payload, m_image.bytes.data(), kPackedSize);
    // The header announces 64 payload bytes, so 28 bytes of 0xFF follow the 36 image bytes.
    std::memset(payload + kPackedSize, 0xFF, kPayloadSize - kPackedSize);
    if (!stream->write(payload, kPackedSize))
        throw Exception("Error_FileFailedToWriteEffectData");
    if (!stream->write(payload + kPackedSize, kPayloadSize - kPackedSize))
        throw Exception("Error_FileFailedToWriteEffectData");
    return true;
}

bool EffectData::loadFromStream(juce::InputStream* stream)
{
    ChunkReader chunk;
    if (!chunk.read(stream, getStreamId()))
        throw Exception("Error_FileFailedToReadEffectHeader");
    // A payload longer than 36 bytes is accepted; the final setPosition skips whatever follows the
    // image.
    if (chunk.getPayloadSize() < kPackedSize || !chunk.isPayloadComplete(stream))
        throw Exception("Error_FileFailedToReadEffectData");

    // Reading into a local image first means that a short read throws with m_image unchanged.
    PackedEffectData image;
    {
        juce::SubregionStream payload(stream, chunk.getPayloadStart(), chunk.getPayloadSize(), false);
        if (payload.read(image.bytes.data(), kPackedSize) != kPackedSize)
            throw Exception("Error_FileFailedToReadEffectData");
    }
    m_image = image;
    stream->setPosition(chunk.getChunkEnd());
    return true;
}
