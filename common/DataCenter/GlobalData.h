#pragma once

#include <array>

#include "common/DataCenter/Data.h"

/** The instrument's global settings as its own 16-byte image, read and
    written field by field through a table of bit fields. Bytes 6 to 15
    carry no parameter and are kept as they came. */
class GlobalData : public Data
{
public:
    enum GlobalParameterId
    {
        kMetronome = 0,
        kMemoryProtect,
        kLcdBacklightMode,
        kAudioInMode,
        kPatternChangeMode,
        kGlobalMidiChannel,
        kKeyboardMidiChannel,
        kMidiLocalControl,
        kMidiRouting,
        kMidiClock,
        kAudioInLevel,
        kStartTrim,
        kEndTrim,
        kNumParameters
    };

    static constexpr int kPackedSize = 16;

    struct PackedGlobalData
    {
        std::array<unsigned char, kPackedSize> bytes;
    };

    /** One row of m_descriptor: where a parameter lives in the image. */
    struct ParameterDescriptor
    {
        int byte;
        int shift;
        int mask;
        int min;
        int max;
        int offset;
    };

    static const ParameterDescriptor m_descriptor[kNumParameters];

    GlobalData();
    GlobalData(const GlobalData& other) = default;
    GlobalData& operator=(const GlobalData& other) = default;
    ~GlobalData() override = default;

    void assign(const GlobalData& other) { *this = other; }

    const PackedGlobalData& getPackedGlobalData() const { return m_image; }
    void setByPackedGlobalData(const PackedGlobalData& image) { m_image = image; }

    /** The field's value; 0 for id -1. An id below -1 counts as 0, one above
        12 as 12. */
    int getParameter(int id) const;
    /** Stores the value cut to the field's bits; the other bits stay. Id -1
        does nothing. */
    void setParameter(int id, int value);

    bool saveToStream(juce::OutputStream* stream) override;
    bool loadFromStream(juce::InputStream* stream) override;
    int getStreamLength() override { return 48; }
    juce::String getStreamId() override { return "4807GlbD"; }
    void initialize() override;

private:
    PackedGlobalData m_image;
};
