#pragma once

#include "common/DataCenter/Data.h"

/** One pattern, kept byte for byte as the instrument's pattern image so that
    it is received, written, saved, copied and pasted unchanged. Only a few
    header fields are read and edited here; the numbers of the image are
    big-endian. Images shorter than the initial pattern are held as they are,
    but their fields read as defaults and are not written. */
class SequenceData : public Data
{
public:
    /** The initial pattern's size, also the smallest image read as a pattern. */
    static constexpr int kInitialSize = 1308;
    static constexpr int kMaxSize = 65535;
    static constexpr int kStorageBlockSize = 2048;

    /** Holds the initial pattern. */
    SequenceData();
    SequenceData(const SequenceData& other) = default;
    SequenceData& operator=(const SequenceData& other);
    ~SequenceData() override = default;

    void assign(const SequenceData& other) { *this = other; }
    bool operator==(const SequenceData& other) const;
    bool operator!=(const SequenceData& other) const { return !(*this == other); }

    /** The 1308 bytes of the initial pattern. */
    static const unsigned char* GetInitPatternPtr();

    /** Resizes the image, new bytes zero; false (and no change) for a size
        below 0 or above 65535. */
    bool setDataSize(int size);
    int getDataSize() const { return static_cast<int>(m_image.getSize()); }
    const void* getData() const { return m_image.getData(); }
    void* getData() { return m_image.getData(); }
    const juce::MemoryBlock& getImage() const { return m_image; }

    juce::String getName() const;
    /** Ignored for short images and names with characters above 127. */
    void setName(const juce::String& name);
    int getSampleNumber() const;
    void setSampleNumber(int sample);
    int getSequenceLength() const;
    int getSequenceSpecifiedLength() const;
    /** 0 to 99; other values and short images are ignored. */
    void setSequenceSpecifiedLength(int length);

    /** The pattern memory the image takes: whole 2 KiB blocks, and one more
        for an exact multiple. */
    int getBlockDataSize() const;

    bool saveToStream(juce::OutputStream* stream) override;
    bool loadFromStream(juce::InputStream* stream) override;
    int getStreamLength() override;
    juce::String getStreamId() override { return "4807SeqD"; }
    void initialize() override;

private:
    bool isFullImage() const { return getDataSize() >= kInitialSize; }
    unsigned char* bytes() { return static_cast<unsigned char*>(m_image.getData()); }
    const unsigned char* bytes() const { return static_cast<const unsigned char*>(m_image.getData()); }

    juce::MemoryBlock m_image;
};
