#pragma once

#include <array>

#include "common/DataCenter/Data.h"

/** A bank's effect setting, kept exactly as the instrument's 36-byte image:
    type, a reserved byte, the parameters on the two knobs and the stored
    bytes of 32 parameter slots. Values are stored as they come, unchecked. */
class EffectData : public Data
{
public:
    static constexpr int kPackedSize = 36;
    static constexpr int kNumParameters = 32;
    static constexpr int kPayloadSize = 64;

    struct PackedEffectData
    {
        std::array<unsigned char, kPackedSize> bytes;

        bool operator==(const PackedEffectData& other) const { return bytes == other.bytes; }
        bool operator!=(const PackedEffectData& other) const { return bytes != other.bytes; }
    };

    /** Reverb with its defaults. */
    EffectData();
    EffectData(const EffectData& other) = default;
    EffectData& operator=(const EffectData& other) = default;
    ~EffectData() override = default;

    void assign(const EffectData& other) { m_image = other.m_image; }
    void setByPackedEffectData(const PackedEffectData& image) { m_image = image; }
    /** The image as the instrument takes it. */
    const PackedEffectData& getPackedEffectData() const { return m_image; }

    int getEffectType() const { return m_image.bytes[0]; }
    void setEffectType(int type) { m_image.bytes[0] = static_cast<unsigned char>(type); }

    /** The parameter on knob 0 or 1; 0 for any other knob. */
    int getKnobAssign(int knob) const;
    void setKnobAssign(int knob, int parameter);

    /** The stored byte of slot 0 to 31; 0 outside. */
    int getParameter(int index) const;
    void setParameter(int index, int value);

    bool saveToStream(juce::OutputStream* stream) override;
    bool loadFromStream(juce::InputStream* stream) override;
    int getStreamLength() override { return 32 + kPayloadSize; }
    juce::String getStreamId() override { return "4807MfxD"; }
    void initialize() override;

private:
    PackedEffectData m_image;
};
