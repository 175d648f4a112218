#pragma once

/** Where the header fields of a pattern's byte image lie; the events follow
    the header. Shared by the pattern model and the MIDI file converters. */
namespace PatternImageLayout
{
constexpr int kSpecifiedLengthOffset = 8;
constexpr int kRecordedLengthOffset = 10;
constexpr int kSampleNumberOffset = 480;
constexpr int kNameOffset = 488;
constexpr int kNameSize = 8;
constexpr int kEventsOffset = 512;
} // namespace PatternImageLayout
