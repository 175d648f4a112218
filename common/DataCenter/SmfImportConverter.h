#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/** Converts the bytes of a Standard MIDI File (format 0 or 1) into a pattern
    image of the instrument.

    The notes of two MIDI channels are taken: the global channel becomes
    pattern track 0 and the keyboard channel track 1. SMF ticks are mapped
    onto the pattern's 96 ticks per quarter note, measure by measure (a
    measure is always 384 pattern ticks); at most 99 measures are converted.
    Notes that start on a measure boundary are held back in a pool and become
    the first events of the next measure, while notes that end there stay in
    the measure before. The program number of the keyboard channel becomes the
    keyboard sample, and the first track's name the pattern name.

    Every size in the file is checked against the bytes actually there; a
    track that runs past its end ends there, as at End of Track. Time moves
    from one event or measure boundary to the next, never tick by tick. One
    object holds the state of one conversion. */
class SmfImportConverter
{
public:
    /** Result codes; each has its message key in SequenceDataImporter. */
    enum Result
    {
        kSuccess = 0,
        kSizeOver = 1,
        kSmfSize = 256,
        kSmfHeader = 257,
        kSmfTimeBase = 258,
        kSmfFormat = 259,
        kSmfTrackOver = 260,
        kSmfTrackSize = 272,
        kSmfTrackHeader = 273,
        kSmfIllegalSize = 274
    };

    static constexpr int kMaxTracks = 256;
    static constexpr int kMeasureTicks = 384;
    static constexpr int kMaxMeasures = 99;
    /** The conversion stops with kSizeOver once the image and the pool pass this. */
    static constexpr int kSizeLimit = 63487;
    /** No image the conversion writes is larger. */
    static constexpr int kMaxImageSize = 65535;

    SmfImportConverter(int globalChannel, int keyboardChannel);

    /** Converts the file's bytes; on kSuccess or kSizeOver the image is in getImage(). */
    int convert(const std::uint8_t* smf, std::size_t smfSize);

    const std::vector<std::uint8_t>& getImage() const { return m_out; }

private:
    using Event = std::array<std::uint8_t, 4>;

    struct Track
    {
        std::size_t position = 0;
        std::size_t end = 0;
        std::int64_t nextTick = 0;
        bool finished = false;
        int runningStatus = 0;
    };

    int readStructure();
    bool readByte(Track& track, int& value) const;
    bool readVariableLength(Track& track, std::uint32_t& value) const;
    /** Reads the delta after an event; false (and the track ends) when it cannot. */
    bool readDelta(Track& track, std::int64_t now);
    void handleEvent(int trackIndex, Track& track);
    void handleChannelMessage(int status, int data1, int data2);
    void noteOn(int k, int note, int velocity);
    void noteOff(int k, int note);
    void run();
    void finish();

    void writeEvent(const Event& event);
    void writeAdvance();
    void takePool();
    void startMeasure();
    void closeMeasure(bool endMarker);
    void pushTrack(int index);
    std::pair<std::int64_t, int> nextInQueue() const { return m_queue.front(); }
    int pendingImageSize() const { return static_cast<int>(m_out.size() + 4 * m_pool.size()); }

    const int m_globalChannel;
    const int m_keyboardChannel;
    const std::uint8_t* m_smf = nullptr;
    std::size_t m_smfSize = 0;
    int m_division = 1;
    std::vector<Track> m_tracks;
    /** Unfinished tracks by the absolute tick of their next event, then file
        order: a min-heap (std::greater) over the pairs. */
    std::vector<std::pair<std::int64_t, int>> m_queue;

    std::array<std::array<bool, 128>, 2> m_noteOn{};
    std::array<std::array<bool, 128>, 2> m_noteOnMeas{};
    std::array<std::array<int, 128>, 2> m_noteFound{};
    std::vector<Event> m_pool;
    std::array<std::uint8_t, 8> m_title{};
    int m_keyboardSample = 0;

    std::vector<std::uint8_t> m_out;
    std::size_t m_measureHeader = 0;
    int m_measureCount = 0;
    std::int64_t m_tick = 0;
    std::int64_t m_smfTick = 0;
    int m_patternTick = 0;
    int m_lastAdvanceTick = 0;
    int m_measureEvents = 0;
    std::uint32_t m_totalEvents = 0;
    bool m_poolMode = false;
    bool m_sizeOver = false;
};

/** Converts smf into a pattern image of at most outputCapacity bytes; returns
    a code of SmfImportConverter::Result and stores the image's size (0 on
    an error code). */
int ConvertSeq(const std::uint8_t* smf, std::size_t smfSize, int globalChannel, int keyboardChannel,
               std::uint8_t* output, int outputCapacity, int* outputSize);
