/*
 * Walks the four-byte events of a pattern image and writes them as one MIDI track into the
 * caller's buffer. Time advances collect in TrackState::pendingDelta until SetSmfEvent() writes
 * them in front of the next event. The track starts behind 22 bytes kept for the headers, which
 * are filled in last, when the track length is known. After an error the buffer may hold a partial
 * track without headers.
 */
#include "common/DataCenter/SmfExportConverter.h"

#include <cstring>

#include "common/DataCenter/PatternImageLayout.h"

namespace
{
using PatternImageLayout::kEventsOffset;
using PatternImageLayout::kNameOffset;
using PatternImageLayout::kRecordedLengthOffset;
using PatternImageLayout::kSampleNumberOffset;
/** The smallest image that holds every header field. */
constexpr int kMinImageSize = 1308;
/** Room kept free at the end of the file buffer. */
constexpr int kCapacityReserve = 16;

void putBig32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>((v >> (24 - 8 * i)) & 0xFF);
}
} // namespace

bool SetSmfEvent(SmfExportConverter::TrackState& track, const std::uint8_t* bytes, int count)
{
    // Larger values would need a fifth byte and run off the front of delta.
    if (track.pendingDelta >= SmfExportConverter::kMaxDelta)
        return false;
    std::uint8_t delta[4];
    int length = 0;
    std::uint32_t value = track.pendingDelta;
    // The number is built from its last byte backwards, with the top bit set on each byte but the
    // last. 200 gives 0x48, then 0x81 in front of it, so 81 48 is written.
    delta[3] = static_cast<std::uint8_t>(value & 0x7F);
    length = 1;
    while ((value >>= 7) != 0)
    {
        delta[3 - length] = static_cast<std::uint8_t>((value & 0x7F) | 0x80);
        ++length;
    }
    // Delta and event are checked together, so neither is written without the other.
    if (track.position + length + count > track.capacity)
    {
        track.overflow = true;
        return false;
    }
    std::memcpy(track.output + track.position, delta + 4 - length, static_cast<std::size_t>(length));
    track.position += length;
    std::memcpy(track.output + track.position, bytes, static_cast<std::size_t>(count));
    track.position += count;
    track.pendingDelta = 0;
    return true;
}

int SmfExportConverter::convert(const std::uint8_t* image, int imageSize, int globalChannel,
                                int keyboardChannel, std::uint8_t* output, int capacity)
{
    if (image == nullptr || imageSize < 4 || std::memcmp(image, "SEQP", 4) != 0)
        return kErrorHeader;
    if (imageSize < kMinImageSize)
        return kErrorSeqSize;
    if (output == nullptr || capacity < kHeaderSize + kCapacityReserve)
        return kErrorSmfSize;

    const auto global = static_cast<std::uint8_t>(globalChannel & 0x0F);
    const auto keyboard = static_cast<std::uint8_t>(keyboardChannel & 0x0F);
    // The low byte is enough for a length of up to 99. It is also the number of the first measure
    // left out.
    const int endMeasure = image[kRecordedLengthOffset + 1];

    TrackState track;
    track.output = output;
    track.capacity = capacity;

    std::uint8_t name[11] = {0xFF, 0x03, 0x08};
    std::memcpy(name + 3, image + kNameOffset, 8);
    // The tempo is 0x07A120 = 500000 microseconds per quarter note.
    const std::uint8_t tempo[6] = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    // The mask keeps the program number a valid MIDI data byte, below 0x80.
    const std::uint8_t program[2] = {static_cast<std::uint8_t>(0xC0 | keyboard),
                                     static_cast<std::uint8_t>(image[kSampleNumberOffset] & 0x7F)};
    if (!SetSmfEvent(track, name, sizeof(name)) || !SetSmfEvent(track, tempo, sizeof(tempo)) ||
        !SetSmfEvent(track, program, sizeof(program)))
        return kErrorSmfSize;

    int position = kEventsOffset;
    bool ended = false;
    while (!ended)
    {
        if (position + 4 > imageSize)
            return kErrorSeqSize;
        const std::uint8_t* event = image + position;
        const int type = event[0] & 0xF0;
        const int k = event[0] & 0x0F;
        // An advance writes nothing itself: F0 00 01 80 adds 384 ticks to the next delta.
        if (event[0] == 0xF0)
        {
            track.pendingDelta += static_cast<std::uint32_t>((event[2] << 8) | event[3]);
        }
        else if ((type == 0x80 || type == 0x90) && k <= 1)
        {
            if (event[1] >= 0x80 || event[2] >= 0x80)
                return kErrorData;
            const std::uint8_t note[3] = {static_cast<std::uint8_t>(type | (k == 0 ? global : keyboard)),
                                          event[1], event[2]};
            // Tested here as well so that too long a gap counts as bad data; SetSmfEvent() returns
            // the same false for it as for a full buffer.
            if (track.pendingDelta >= kMaxDelta)
                return kErrorData;
            if (!SetSmfEvent(track, note, sizeof(note)))
                return kErrorSmfSize;
        }
        else if (event[0] == 0xFF)
        {
            // Headers of recorded measures produce no output. The first one past them ends the
            // track, and its delta keeps the trailing silence: the initial pattern ends at 4 * 384
            // = 1536 ticks.
            if (event[1] >= endMeasure)
            {
                const std::uint8_t end[3] = {0xFF, 0x2F, 0x00};
                if (track.pendingDelta >= kMaxDelta)
                    return kErrorData;
                if (!SetSmfEvent(track, end, sizeof(end)))
                    return kErrorSmfSize;
                ended = true;
            }
        }
        else
        {
            return kErrorData;
        }
        position += 4;
        // The image ran out before a closing measure header was found.
        if (!ended && position >= imageSize)
            return kErrorSeqSize;
        // An event in this loop takes at most 4 + 3 bytes, so with the reserve still free the next
        // one is sure to fit.
        if (track.position >= capacity - kCapacityReserve)
            return kErrorSmfSize;
    }

    // 14 bytes of file header and the track's tag make 18; the four-byte track length follows and
    // does not count the 22 header bytes.
    std::memcpy(output, "MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk", 18);
    putBig32(output + 18, static_cast<std::uint32_t>(track.position - kHeaderSize));
    return track.position;
}

int ConvertToSmf(const std::uint8_t* image, int imageSize, int globalChannel, int keyboardChannel,
                 std::uint8_t* output, int capacity)
{
    return SmfExportConverter::convert(image, imageSize, globalChannel, keyboardChannel, output, capacity);
}
