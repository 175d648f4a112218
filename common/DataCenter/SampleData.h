#pragma once

#include <array>

#include "common/DataCenter/AudioBuffer.h"
#include "common/DataCenter/Data.h"

/** One sample of the instrument: its audio plus its name, the name of the
    file it came from and 14 playback parameters.

    It converts itself to and from the instrument's three images (the 64-byte
    parameter image, the 8-byte header image and the big-endian 16-bit PCM
    image), writes and reads its "4807SmpD" chunk, and tells how much of the
    bank's sample memory it takes. */
class SampleData : public AudioBuffer, public Data
{
public:
    enum SampleParameterId
    {
        kPan = 0,
        kLevel,
        kVeloInt,
        kSemitone,
        kTune,
        kDecay,
        kRelease,
        kOriginalTempo,
        kStartPoint,
        kEndPoint,
        kPitchTimeMode,
        kLoop,
        kReverse,
        kFxSw,
        kNumParameters
    };

    static constexpr int kPackedParameterSize = 64;
    static constexpr int kPackedHeaderSize = 8;
    /** The parameter and header images that precede the PCM. */
    static constexpr int kPackedImagesSize = kPackedParameterSize + kPackedHeaderSize;
    /** In the chunk, 0xFF bytes between the images and the PCM, and the
        0xFF padding after the PCM up to the next multiple of this. */
    static constexpr int kFillerSize = 8;
    static constexpr int kPaddingAlignment = 16;
    /** The sample memory block: every sample takes whole blocks. */
    static constexpr int kStorageBlockSize = 32768;

    struct PackedSampleParameter
    {
        std::array<unsigned char, kPackedParameterSize> bytes;
    };

    struct PackedSampleHeader
    {
        std::array<unsigned char, kPackedHeaderSize> bytes;
    };

    /** Stereo, no frames, 48000 Hz, default name and parameters. */
    SampleData();
    SampleData(const SampleData& other);
    /** Shares the other's frames when the change ids differ (the same id is
        the same audio), then takes the names, the parameters and the
        not-converted flag; copies no audio. */
    SampleData& operator=(const SampleData& other);
    /** Takes the other's audio, names, parameters and flag without copying
        the audio; the other gets this one's audio. */
    void takeFrom(SampleData& other);
    ~SampleData() override;

    int getParameter(int id) const;
    /** Clamps the value to the parameter's range; an unknown id is ignored. */
    void setParameter(int id, int value);
    /** False for Semitone and Tune while the pitch/time mode is pitch shift. */
    bool isParameterEnabled(int id) const;

    const juce::String& getSampleName() const { return m_sampleName; }
    /** Ignored when the text holds a character above 127; otherwise stored
        upper-cased and cut to 8 characters. */
    void setSampleName(const juce::String& name);

    const juce::String& getOriginalFileName() const { return m_originalFileName; }
    /** A name of 16 or more characters is kept as its first 13 and "..". */
    void setOriginalFileName(const juce::String& name);

    bool isNotConverted() const { return m_notConverted; }
    void setNotConverted(bool notConverted) { m_notConverted = notConverted; }

    PackedSampleParameter getPackedSampleParameter() const;
    PackedSampleHeader getPackedSampleHeader() const;
    /** Frames x channels x 2. */
    int getPackedSampleDataSize() const;
    /** Writes the PCM image, or as many whole frames of it as fit; returns
        the bytes written. */
    int getPackedSampleData(void* buffer, int size) const;
    int getPackedAllDataSize() const { return getPackedSampleDataSize() + kPackedImagesSize; }

    void setByPackedData(const PackedSampleParameter& parameter);
    /** Resizes to the header's channels, frames and rate and converts the
        frames that pcm holds; the rest stays zero. */
    void setByPackedData(const PackedSampleHeader& header, const void* pcm, size_t size,
                         bool reapplyParameters);
    void setByPackedData(const PackedSampleParameter& parameter, const PackedSampleHeader& header,
                         const void* pcm, size_t size);

    /** The PCM size rounded up to whole 32 KiB blocks. */
    int getStorageUsage() const { return getStorageUsageForSize(getPackedSampleDataSize()); }
    static int getStorageUsageForSize(int pcmByteSize);

    void clear();

    bool saveToStream(juce::OutputStream* stream) override;
    bool loadFromStream(juce::InputStream* stream) override;
    int getStreamLength() override;
    juce::String getStreamId() override { return "4807SmpD"; }
    void initialize() override { clear(); }

    /** True when a sample loaded from these images of the current format
        version gives exactly them back when it is saved: every field in
        range and in the form the packers write, and the PCM size a whole
        number of frames. */
    static bool isSavedForm(const PackedSampleParameter& parameter, const PackedSampleHeader& header);

    /** Brings a parameter image of an older format version up to date. */
    static void convertParameters(PackedSampleParameter& parameter, int formatVersion);

private:
    /** The PCM moves through blocks of this many bytes or less. */
    static constexpr int kStreamBlockSize = 65536;

    void setDefaultParameters();
    /** Packs frames [frame, frame + frames) as big-endian PCM; the bytes written. */
    int packFramesAt(unsigned char* out, int frame, int frames) const;
    /** Converts big-endian PCM into frames [frame, frame + frames). */
    void unpackFramesAt(const unsigned char* in, int frame, int frames);
    int getPackedChannels() const;

    juce::String m_sampleName;
    juce::String m_originalFileName;
    std::array<int, kNumParameters> m_parameters{};
    bool m_notConverted = true;
};
