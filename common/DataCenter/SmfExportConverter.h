#pragma once

#include <cstddef>
#include <cstdint>

/** Converts a pattern image of the instrument into a Standard MIDI File:
    format 0, one track, 96 ticks per quarter note, with the pattern's name,
    a tempo of 120 BPM, the keyboard sample as a program change on the
    keyboard channel and the notes of the recorded measures (track 0 on the
    global channel, track 1 on the keyboard channel). Every read of the image
    and every write of the file is checked against its size. */
class SmfExportConverter
{
public:
    /** Error codes; a successful conversion returns the file's size instead,
        which is always kMinFileSize or more. */
    enum Result
    {
        kErrorHeader = 0,
        kErrorData = 1,
        kErrorSeqSize = 2,
        kErrorSmfSize = 3
    };

    static constexpr int kMinFileSize = 16;
    static constexpr int kHeaderSize = 22;
    /** Deltas must be below this to fit a variable-length number of four bytes. */
    static constexpr std::uint32_t kMaxDelta = 1u << 28;

    /** The state of the one track being written. */
    struct TrackState
    {
        std::uint8_t* output = nullptr;
        int capacity = 0;
        int position = kHeaderSize;
        std::uint32_t pendingDelta = 0;
        bool overflow = false;
    };

    static int convert(const std::uint8_t* image, int imageSize, int globalChannel, int keyboardChannel,
                       std::uint8_t* output, int capacity);
};

/** Converts the pattern image; returns the SMF size or an error code 0 to 3. */
int ConvertToSmf(const std::uint8_t* image, int imageSize, int globalChannel, int keyboardChannel,
                 std::uint8_t* output, int capacity);

/** Appends the pending delta as a variable-length number, clears it, then
    appends the event's bytes; false (and nothing written) when they do not
    fit or the delta is too large. */
bool SetSmfEvent(SmfExportConverter::TrackState& track, const std::uint8_t* bytes, int count);
