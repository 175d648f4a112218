/*
 * Merges the tracks of a MIDI file by time and rewrites their notes as a pattern image, measure by
 * measure. readStructure() checks the chunks and queues each track that has a first event, run()
 * takes events from that queue in time order, and finish() closes open notes and completes the
 * measure table and header. Notes go through noteOn() and noteOff() to writeEvent(), which appends
 * to m_out. Those starting exactly on a measure boundary wait in m_pool for the next measure.
 */
#include "common/DataCenter/SmfImportConverter.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/DataCenter/PatternImageLayout.h"

namespace
{
constexpr int kHeaderSize = 14;
constexpr std::size_t kTrackHeaderSize = 8;
/** A track chunk is expected only where at least this many bytes remain. */
constexpr std::size_t kMinTrackChunk = 12;
using PatternImageLayout::kEventsOffset;
constexpr int kMeasureTableOffset = 16;
using PatternImageLayout::kNameOffset;
using PatternImageLayout::kSampleNumberOffset;
constexpr int kPatternTicksPerQuarter = 96;

int big16(const std::uint8_t* p)
{
    return (p[0] << 8) | p[1];
}

std::uint32_t big32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

void putBig16(std::uint8_t* p, int v)
{
    p[0] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    p[1] = static_cast<std::uint8_t>(v & 0xFF);
}

void putBig32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>((v >> (24 - 8 * i)) & 0xFF);
}
} // namespace

SmfImportConverter::SmfImportConverter(int globalChannel, int keyboardChannel)
    : m_globalChannel(globalChannel & 0x0F), m_keyboardChannel(keyboardChannel & 0x0F)
{
}

int SmfImportConverter::convert(const std::uint8_t* smf, std::size_t smfSize)
{
    // The bytes are not copied, so they must stay valid during the call. The counters and note
    // flags are not reset here: use a new converter for each file.
    m_smf = smf;
    m_smfSize = smf != nullptr ? smfSize : 0;
    const int structure = readStructure();
    if (structure != kSuccess)
        return structure;

    std::memcpy(m_title.data(), "INITPTRN", m_title.size());
    // The header and measure table are reserved up front, because startMeasure() writes into the
    // table while events are appended behind it.
    m_out.assign(kEventsOffset, 0xFF);
    std::memcpy(m_out.data(), "SEQP", 4);
    startMeasure();
    run();
    // This also runs after a cut at the size limit, so a shortened image still gets its note-offs,
    // remaining measures and end marker.
    finish();
    return m_sizeOver ? kSizeOver : kSuccess;
}

int SmfImportConverter::readStructure()
{
    // 26 is the 14-byte file header plus the smallest track chunk of 12.
    if (m_smfSize < 26)
        return kSmfSize;
    static const std::uint8_t header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    if (std::memcmp(m_smf, header, sizeof(header)) != 0)
        return kSmfHeader;
    if (big16(m_smf + 8) > 1)
        return kSmfFormat;
    const int numTracks = big16(m_smf + 10);
    if (numTracks > kMaxTracks)
        return kSmfTrackOver;
    m_division = big16(m_smf + 12);
    if (m_division == 0)
        return kSmfTimeBase;

    std::size_t position = kHeaderSize;
    m_tracks.resize(static_cast<std::size_t>(numTracks));
    for (auto& track : m_tracks)
    {
        if (m_smfSize - position < kMinTrackChunk)
            return kSmfTrackSize;
        if (std::memcmp(m_smf + position, "MTrk", 4) != 0)
            return kSmfTrackHeader;
        const std::uint32_t length = big32(m_smf + position + 4);
        position += kTrackHeaderSize;
        // The length is compared with what remains, not added to position first, so a huge value
        // cannot wrap around.
        if (length > m_smfSize - position)
            return kSmfIllegalSize;
        track.position = position;
        track.end = position + length;
        position = track.end;
    }
    // The chunks must fill the file exactly. This also refuses a file that declares no tracks, as
    // it has at least 12 bytes left over.
    if (position != m_smfSize)
        return kSmfIllegalSize;

    m_queue.reserve(static_cast<std::size_t>(numTracks));
    // A track whose first delta cannot be read is left out of the queue, and the import goes on
    // without it.
    for (int i = 0; i < numTracks; ++i)
        if (readDelta(m_tracks[static_cast<std::size_t>(i)], 0))
            pushTrack(i);
    return kSuccess;
}

void SmfImportConverter::pushTrack(int index)
{
    m_queue.emplace_back(m_tracks[static_cast<std::size_t>(index)].nextTick, index);
    // std::greater turns the heap into a smallest-first queue of (tick, track) pairs; at equal
    // ticks the lower track index comes first.
    std::push_heap(m_queue.begin(), m_queue.end(), std::greater<>());
}

bool SmfImportConverter::readByte(Track& track, int& value) const
{
    if (track.position >= track.end)
        return false;
    value = m_smf[track.position++];
    return true;
}

bool SmfImportConverter::readVariableLength(Track& track, std::uint32_t& value) const
{
    value = 0;
    for (int i = 0; i < 4; ++i)
    {
        int byte = 0;
        if (!readByte(track, byte))
            return false;
        // Each byte adds seven bits: 81 48 gives 1 * 128 + 72 = 200.
        value = (value << 7) | static_cast<std::uint32_t>(byte & 0x7F);
        if ((byte & 0x80) == 0)
            return true;
    }
    return false; // longer than four bytes: taken as running past the end
}

bool SmfImportConverter::readDelta(Track& track, std::int64_t now)
{
    std::uint32_t delta = 0;
    // Damaged data ends its own track here and does not fail the import.
    if (track.finished || !readVariableLength(track, delta))
    {
        track.finished = true;
        return false;
    }
    track.nextTick = now + delta;
    return true;
}

void SmfImportConverter::run()
{
    // A measure is four quarter notes, whatever time signature the file gives. m_tick counts from
    // the start of the file, m_smfTick from the start of the measure, and m_patternTick is the
    // latter at 96 per quarter.
    const std::int64_t measureSmfTicks = 4 * static_cast<std::int64_t>(m_division);
    while (!m_queue.empty())
    {
        // Passes without an event, and before the boundary, change nothing
        // but the ticks: jump over them.
        if (!m_poolMode)
        {
            // The jump stops one tick short of the boundary, so the step below still sees the
            // measure end. With 480 ticks per quarter and a first event at 1000, it skips
            // min(1000, 1919) = 1000 and m_patternTick becomes 200.
            const std::int64_t skip = std::min(nextInQueue().first - m_tick, measureSmfTicks - 1 - m_smfTick);
            if (skip > 0)
            {
                m_tick += skip;
                m_smfTick += skip;
                m_patternTick = static_cast<int>(m_smfTick * kPatternTicksPerQuarter / m_division);
            }
        }

        // One pass: the events of this tick, track by track in file order.
        while (!m_queue.empty() && nextInQueue().first == m_tick)
        {
            const int index = nextInQueue().second;
            std::pop_heap(m_queue.begin(), m_queue.end(), std::greater<>());
            m_queue.pop_back();
            auto& track = m_tracks[static_cast<std::size_t>(index)];
            // Events of this track with a delta of 0 are handled before the next track gets its
            // turn.
            do
            {
                handleEvent(index, track);
                if (pendingImageSize() > kSizeLimit)
                {
                    m_sizeOver = true;
                    return;
                }
            } while (readDelta(track, m_tick) && track.nextTick == m_tick);
            if (!track.finished)
                pushTrack(index);
        }
        // Pooled events may remain at this point; finish() takes them over.
        if (m_queue.empty())
            return;

        // The boundary tick has been handled in pool mode. It now becomes tick 0 of the new
        // measure, where startMeasure() writes the pooled events.
        if (m_patternTick == kMeasureTicks)
        {
            closeMeasure(false);
            m_poolMode = false;
            startMeasure();
        }
        ++m_tick;
        ++m_smfTick;
        // The division rounds down, yet the boundary is exact: at 4 * m_division ticks it gives
        // 384.
        m_patternTick = static_cast<int>(m_smfTick * kPatternTicksPerQuarter / m_division);
        if (m_patternTick >= kMeasureTicks)
        {
            if (m_measureCount == kMaxMeasures - 1)
                return; // the 99th measure is full: later events are dropped
            m_poolMode = true;
            m_pool.clear();
        }
    }
}

void SmfImportConverter::handleEvent(int trackIndex, Track& track)
{
    int first = 0;
    if (!readByte(track, first))
    {
        track.finished = true;
        return;
    }
    int status = first;
    bool running = false;
    if (first >= 0x80)
    {
        // System and meta events do not replace the running status, so a later data byte still
        // uses the last channel status.
        if (first <= 0xEF)
            track.runningStatus = first;
    }
    else
    {
        if (track.runningStatus == 0)
        {
            track.finished = true;
            return;
        }
        // The byte just read is then the first data byte: after 90 3C 64, the bytes 3C 00 mean 90
        // 3C 00.
        status = track.runningStatus;
        running = true;
    }

    if (status < 0xF0)
    {
        // The mask matches 0xC0 and 0xD0, the two message types with one data byte.
        const int count = (status & 0xE0) == 0xC0 ? 1 : 2;
        int data[2] = {0, 0};
        for (int i = 0; i < count; ++i)
        {
            if (i == 0 && running)
                data[0] = first;
            else if (!readByte(track, data[i]))
            {
                track.finished = true;
                return;
            }
        }
        // Status bytes in data positions are taken as data, and the message dropped.
        if (data[0] < 0x80 && data[1] < 0x80)
            handleChannelMessage(status, data[0], data[1]);
        return;
    }

    if (status == 0xFF)
    {
        int type = 0;
        std::uint32_t length = 0;
        if (!readByte(track, type) || !readVariableLength(track, length) ||
            length > track.end - track.position)
        {
            track.finished = true;
            return;
        }
        // The name is taken from the first track, cut or filled with spaces to the title's size; a
        // later one there replaces it.
        if (type == 0x03 && trackIndex == 0)
        {
            m_title.fill(' ');
            std::memcpy(m_title.data(), m_smf + track.position,
                        std::min<std::size_t>(length, m_title.size()));
        }
        // Contents of meta events are skipped, so tempo and time signature have no effect.
        track.position += length;
        if (type == 0x2F)
            track.finished = true;
        return;
    }

    if (status == 0xF0 || status == 0xF7)
    {
        std::uint32_t length = 0;
        if (!readVariableLength(track, length) || length > track.end - track.position)
        {
            track.finished = true;
            return;
        }
        track.position += length;
        return;
    }
    // The length of other system messages is not known here, so the rest of the track cannot be
    // read.
    track.finished = true;
}

void SmfImportConverter::handleChannelMessage(int status, int data1, int data2)
{
    const int type = status & 0xF0;
    const int channel = status & 0x0F;
    if (type == 0xC0)
    {
        if (channel == m_keyboardChannel)
            m_keyboardSample = data1;
        return;
    }
    int k = 0;
    // The global channel is tested first: if both channels are the same, the notes go to track 0.
    if (channel == m_globalChannel)
        k = 0;
    else if (channel == m_keyboardChannel)
        k = 1;
    else
        return;
    // A note-on with velocity 0 counts as a note-off.
    if (type == 0x90 && data2 > 0)
        noteOn(k, data1, data2);
    else if (type == 0x80 || type == 0x90)
        noteOff(k, data1);
}

void SmfImportConverter::noteOn(int k, int note, int velocity)
{
    // 0 means the note has not occurred yet, 1 that it first came as a note-on, 2 that it first
    // came as a note-off.
    auto& found = m_noteFound[static_cast<std::size_t>(k)][static_cast<std::size_t>(note)];
    if (found == 0)
        found = 1;
    // A note that is still sounding is ended first, so two note-ons of the same pitch do not
    // overlap.
    if (m_noteOn[static_cast<std::size_t>(k)][static_cast<std::size_t>(note)] ||
        m_noteOnMeas[static_cast<std::size_t>(k)][static_cast<std::size_t>(note)])
        noteOff(k, note);
    const Event event{static_cast<std::uint8_t>(0x90 | k), static_cast<std::uint8_t>(note),
                      static_cast<std::uint8_t>(velocity), 0x01};
    if (m_poolMode)
    {
        m_pool.push_back(event);
        m_noteOnMeas[static_cast<std::size_t>(k)][static_cast<std::size_t>(note)] = true;
        return;
    }
    writeAdvance();
    writeEvent(event);
    m_noteOn[static_cast<std::size_t>(k)][static_cast<std::size_t>(note)] = true;
}

void SmfImportConverter::noteOff(int k, int note)
{
    const auto ks = static_cast<std::size_t>(k);
    const auto ns = static_cast<std::size_t>(note);
    const Event event{static_cast<std::uint8_t>(0x80 | k), static_cast<std::uint8_t>(note), 0x00, 0x01};
    // The note began on this very boundary, so its end must follow it into the next measure. A
    // note held from before is instead ended below, at tick 384 of the old one.
    if (m_poolMode && m_noteOnMeas[ks][ns] && !m_noteOn[ks][ns])
    {
        m_pool.push_back(event);
        m_noteOnMeas[ks][ns] = false;
        return;
    }
    // A note-off without a sounding note is dropped, unless it is the first message for that note.
    // That one is written once and marked with 2.
    if (!m_noteOn[ks][ns] && m_noteFound[ks][ns] != 0)
        return;
    writeAdvance();
    writeEvent(event);
    m_noteOn[ks][ns] = false;
    if (m_noteFound[ks][ns] == 0)
        m_noteFound[ks][ns] = 2;
}

void SmfImportConverter::writeEvent(const Event& event)
{
    // The size limit keeps every image well below this; the check only
    // guards the bound.
    if (m_out.size() + event.size() > static_cast<std::size_t>(kMaxImageSize))
        return;
    m_out.insert(m_out.end(), event.begin(), event.end());
    // The count includes measure headers and advances, not just notes.
    ++m_measureEvents;
}

void SmfImportConverter::writeAdvance()
{
    // Events at the same tick share one advance. Notes at ticks 96 and 100 get advances of 96 and
    // 4.
    if (m_patternTick == m_lastAdvanceTick)
        return;
    const int delta = m_patternTick - m_lastAdvanceTick;
    writeEvent({0xF0, 0x00, static_cast<std::uint8_t>((delta >> 8) & 0xFF),
                static_cast<std::uint8_t>(delta & 0xFF)});
    m_lastAdvanceTick = m_patternTick;
}

void SmfImportConverter::takePool()
{
    for (const auto& event : m_pool)
    {
        writeEvent(event);
        // The note flags follow the events in order, so a note that starts and ends in the pool is
        // left off.
        m_noteOn[event[0] & 0x01][event[1]] = (event[0] & 0xF0) == 0x90;
    }
    m_pool.clear();
    for (auto& notes : m_noteOnMeas)
        notes.fill(false);
}

void SmfImportConverter::startMeasure()
{
    m_smfTick = 0;
    m_patternTick = 0;
    m_lastAdvanceTick = 0;
    m_measureEvents = 0;
    putBig32(m_out.data() + kMeasureTableOffset + 4 * m_measureCount,
             static_cast<std::uint32_t>(m_out.size()));
    // Kept as an offset, since appending may move the buffer. closeMeasure() fills in the count
    // written as 0 here.
    m_measureHeader = m_out.size();
    writeEvent({0xFF, static_cast<std::uint8_t>(m_measureCount), 0x00, 0x00});
    // The pooled events must follow the header, at tick 0 of this measure.
    takePool();
}

void SmfImportConverter::closeMeasure(bool endMarker)
{
    if (!endMarker)
    {
        // The last advance brings the measure to 384 ticks; if it is already there, none is
        // written. The end marker takes no time.
        m_patternTick = kMeasureTicks;
        writeAdvance();
    }
    if (m_measureHeader + 4 <= m_out.size())
        putBig16(m_out.data() + m_measureHeader + 2, m_measureEvents);
    m_totalEvents += static_cast<std::uint32_t>(m_measureEvents);
    ++m_measureCount;
}

void SmfImportConverter::finish()
{
    // Events pooled at the boundary sit at tick 384 of this measure, after
    // the advance that reaches it.
    if (!m_pool.empty())
        writeAdvance();
    takePool();
    // Notes still sounding are ended at the current tick, before closeMeasure() moves it to 384.
    // Those marked 2 stay open, because their note-off already stands earlier in the pattern.
    for (int k = 0; k < 2; ++k)
        for (int note = 0; note < 128; ++note)
            if (m_noteOn[static_cast<std::size_t>(k)][static_cast<std::size_t>(note)] &&
                m_noteFound[static_cast<std::size_t>(k)][static_cast<std::size_t>(note)] != 2)
            {
                writeAdvance();
                writeEvent(
                    {static_cast<std::uint8_t>(0x80 | k), static_cast<std::uint8_t>(note), 0x00, 0x01});
                m_noteOn[static_cast<std::size_t>(k)][static_cast<std::size_t>(note)] = false;
            }
    closeMeasure(false);

    // Both lengths and the event total are stored before the filling below, so they cover just the
    // recorded measures.
    putBig16(m_out.data() + 8, m_measureCount);
    putBig16(m_out.data() + 10, m_measureCount);
    putBig32(m_out.data() + 12, m_totalEvents);
    m_out[kSampleNumberOffset] = static_cast<std::uint8_t>(m_keyboardSample);
    std::memcpy(m_out.data() + kNameOffset, m_title.data(), m_title.size());

    // Each empty measure is a header and a full advance, 8 bytes. They are added because the table
    // needs an entry for every measure number.
    while (m_measureCount < kMaxMeasures)
    {
        startMeasure();
        closeMeasure(false);
    }
    startMeasure();
    closeMeasure(true);
    // The total size is known only after the end marker.
    putBig32(m_out.data() + 4, static_cast<std::uint32_t>(m_out.size()));
}

int ConvertSeq(const std::uint8_t* smf, std::size_t smfSize, int globalChannel, int keyboardChannel,
               std::uint8_t* output, int outputCapacity, int* outputSize)
{
    // The size stays 0 whenever nothing is copied. A success code can come with it if the buffer
    // is null or too small, so callers must check both.
    if (outputSize != nullptr)
        *outputSize = 0;
    SmfImportConverter converter(globalChannel, keyboardChannel);
    const int result = converter.convert(smf, smfSize);
    if (result != SmfImportConverter::kSuccess && result != SmfImportConverter::kSizeOver)
        return result;
    const auto& image = converter.getImage();
    // The caller's buffer must take the largest image; a cut image would be corrupt.
    if (output == nullptr || image.size() > static_cast<std::size_t>(std::max(outputCapacity, 0)))
        return result;
    std::memcpy(output, image.data(), image.size());
    if (outputSize != nullptr)
        *outputSize = static_cast<int>(image.size());
    return result;
}
