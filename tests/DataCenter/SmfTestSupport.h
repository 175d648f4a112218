/*
 * Helpers for building MIDI files byte by byte, running them through the converters and reading
 * the resulting pattern images. A TrackBuilder collects the events of a track, smfFile() wraps
 * tracks into a file, and importBytes() gives the result code with the image. notesOf() and
 * expectWellFormed() read that image on their own, without the classes under test, and
 * exportImage() goes the opposite way. Numbers in both formats are big-endian.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SmfExportConverter.h"
#include "common/DataCenter/SmfImportConverter.h"

namespace smftest
{
using Bytes = std::vector<std::uint8_t>;
/** track, note, velocity, start, end; ticks are absolute (measure x 384 + tick). */
using Note = std::array<int, 5>;

// Seven bits go into each byte, the highest group first, with the top bit set on all but the last.
// The groups come out lowest first and are therefore reversed: 200 gives 0x48, then 0x81, and is
// written as 81 48. Zero still takes one byte.
inline void appendVariableLength(Bytes& out, std::uint32_t value)
{
    Bytes reversed{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0)
        reversed.push_back(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
}

// Writes the lowest bytes of the value, highest first: 480 in 2 bytes is 01 E0. Bits above that
// width are dropped.
inline void appendBig(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

/** Builds one track from (delta, event bytes) pairs. */
struct TrackBuilder
{
    // The event bytes are added as given, unchecked, so tests can also build malformed tracks.
    // Returning the builder allows calls to be chained.
    TrackBuilder& event(std::uint32_t delta, const Bytes& bytes)
    {
        appendVariableLength(data, delta);
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    TrackBuilder& end(std::uint32_t delta = 0) { return event(delta, {0xFF, 0x2F, 0x00}); }
    Bytes data;
};

/** "MThd" with the given fields and the tracks as "MTrk" chunks. */
inline Bytes smfFile(int format, int division, const std::vector<Bytes>& tracks, int declaredTracks = -1)
{
    Bytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    appendBig(out, static_cast<std::uint32_t>(format), 2);
    // A negative count stands for the real number of tracks; another value lets the header
    // contradict the chunks that follow.
    appendBig(
        out,
        static_cast<std::uint32_t>(declaredTracks >= 0 ? declaredTracks : static_cast<int>(tracks.size())),
        2);
    appendBig(out, static_cast<std::uint32_t>(division), 2);
    for (const auto& track : tracks)
    {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        appendBig(out, static_cast<std::uint32_t>(track.size()), 4);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

struct Imported
{
    int result = -1;
    Bytes image;
};

inline Imported importBytes(const Bytes& smf, int global = 0, int keyboard = 1)
{
    SmfImportConverter converter(global, keyboard);
    Imported imported;
    imported.result = converter.convert(smf.data(), smf.size());
    imported.image = converter.getImage();
    return imported;
}

// at() throws when the offset lies outside the image, so a bad offset fails the test rather than
// reading past the end.
inline int big16(const Bytes& b, size_t at)
{
    return (b.at(at) << 8) | b.at(at + 1);
}

inline std::uint32_t big32(const Bytes& b, size_t at)
{
    return (static_cast<std::uint32_t>(b.at(at)) << 24) | (static_cast<std::uint32_t>(b.at(at + 1)) << 16) |
           (static_cast<std::uint32_t>(b.at(at + 2)) << 8) | b.at(at + 3);
}

/** The events of measure m as they stand in the image, header included. */
inline Bytes measureBytes(const Bytes& image, int m)
{
    // The table at 16 has a 4-byte offset per measure, so the one for measure 1 is at 20. The
    // count in the measure's header is in events of 4 bytes and includes the header: a count of 2
    // means 8 bytes.
    const auto start = big32(image, 16 + 4 * static_cast<size_t>(m));
    const auto count = static_cast<size_t>(big16(image, start + 2));
    return Bytes(image.begin() + start, image.begin() + static_cast<std::ptrdiff_t>(start + 4 * count));
}

/** The notes of an image, sorted; a note left sounding ends at -1. */
inline std::vector<Note> notesOf(const Bytes& image)
{
    std::vector<Note> notes;
    std::map<std::pair<int, int>, std::pair<int, int>> open;
    int measure = 0;
    int tick = 0;
    for (size_t p = 512; p + 4 <= image.size(); p += 4)
    {
        const int status = image[p];
        if (status == 0xFF)
        {
            // A measure header gives the measure number outright and restarts the ticks. The F0
            // events then add up the time within the measure.
            measure = image[p + 1];
            tick = 0;
        }
        else if (status == 0xF0)
            tick += big16(image, p + 2);
        else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80)
        {
            const auto key = std::make_pair(status & 0x0F, static_cast<int>(image[p + 1]));
            // Tick 96 of measure 2 is 2 x 384 + 96 = 864.
            const int at = measure * 384 + tick;
            if (auto found = open.find(key); found != open.end())
            {
                notes.push_back({key.first, key.second, found->second.second, found->second.first, at});
                open.erase(found);
            }
            // A 0x90 event starts a note here whatever its velocity; the image ends notes with a
            // 0x80 event or a new start.
            if ((status & 0xF0) == 0x90)
                open[key] = {at, image[p + 2]};
        }
    }
    for (const auto& [key, value] : open)
        notes.push_back({key.first, key.second, value.second, value.first, -1});
    std::sort(notes.begin(), notes.end());
    return notes;
}

/** Checks the layout every image must have: measure table, counts, filled
    measures after the recorded length, the end marker and the size field. */
inline void expectWellFormed(const Bytes& image)
{
    // 512 bytes before the events, 99 filled measures of 8 bytes and the end marker of 4 make
    // 1308. A failed ASSERT leaves just this function, and the calling test goes on.
    ASSERT_GE(image.size(), 1308u);
    ASSERT_LE(image.size(), 65535u);
    EXPECT_EQ(big32(image, 4), image.size());
    const int length = big16(image, 10);
    EXPECT_EQ(big16(image, 8), length);
    std::uint32_t total = 0;
    for (int m = 0; m < 100; ++m)
    {
        const auto start = big32(image, 16 + 4 * static_cast<size_t>(m));
        // Same as start + 4 <= size: the 4 bytes of the header must lie inside the image before
        // they are read.
        ASSERT_LT(start + 4, image.size() + 1) << "measure " << m;
        EXPECT_EQ(image[start], 0xFF);
        EXPECT_EQ(image[start + 1], m);
        // Recorded measures add their counts to the total. A later one must be a bare header and
        // one F0 event of 0x0180 = 384 ticks, a full measure of silence. Entry 99 is the end
        // marker, which has to be the last 4 bytes.
        if (m < length)
            total += static_cast<std::uint32_t>(big16(image, start + 2));
        else if (m < 99)
            EXPECT_EQ(measureBytes(image, m),
                      Bytes({0xFF, static_cast<std::uint8_t>(m), 0x00, 0x02, 0xF0, 0x00, 0x01, 0x80}));
        else
            EXPECT_EQ(Bytes(image.end() - 4, image.end()), Bytes({0xFF, 0x63, 0x00, 0x01}));
    }
    // The total covers the recorded measures alone, headers included.
    EXPECT_EQ(big32(image, 12), total);
}

// A size below kMinFileSize is taken as a failure and gives an empty vector; a caller that needs
// the code itself passes result.
inline Bytes exportImage(const Bytes& image, int global = 0, int keyboard = 1, int* result = nullptr)
{
    Bytes smf(65536);
    const int size = ConvertToSmf(image.data(), static_cast<int>(image.size()), global, keyboard, smf.data(),
                                  static_cast<int>(smf.size()));
    if (result != nullptr)
        *result = size;
    if (size < SmfExportConverter::kMinFileSize)
        return {};
    smf.resize(static_cast<size_t>(size));
    return smf;
}

inline Bytes initialImage()
{
    const auto* p = SequenceData::GetInitPatternPtr();
    return Bytes(p, p + SequenceData::kInitialSize);
}
} // namespace smftest
