#pragma once

#include <array>

#include "common/DataCenter/DataSet.h"

class EffectData;
class SampleData;
class SampleSet;
class SequenceData;
class SequenceSet;

/** One bank of the instrument: name, tempo and the audio-in-through-effect
    flag, with its 36 samples, 16 patterns and its effect.

    Loading replaces the children one by one: to keep a bank unchanged when a
    file turns out damaged, load into a fresh bank and assign on success. */
class BankData : public DataSet
{
public:
    static constexpr int kPackedParameterSize = 64;

    struct PackedBankParameter
    {
        std::array<unsigned char, kPackedParameterSize> bytes;

        bool operator==(const PackedBankParameter& other) const { return bytes == other.bytes; }
        bool operator!=(const PackedBankParameter& other) const { return bytes != other.bytes; }
    };

    /** Default parameters and fresh children. */
    BankData();
    BankData(const BankData& other);
    BankData& operator=(const BankData& other);
    ~BankData() override;

    /** Parameters, then the samples (audio copied only when changed), the
        effect and the patterns. */
    void assign(const BankData& other);

    const juce::String& getBankName() const { return m_bankName; }
    /** Ignored when the text holds a character above 127; otherwise stored
        upper-cased and cut to 8 characters. */
    void setBankName(const juce::String& name);
    int getBpm() const { return m_bpm; }
    void setBpm(int bpm) { m_bpm = bpm; }
    bool isAudioInThruFxEnable() const { return m_audioInThruFx; }
    void setAudioInThruFxEnable(bool enable) { m_audioInThruFx = enable; }

    SampleSet* getSampleSet() const;
    SequenceSet* getSequenceSet() const;
    EffectData* getEffectData() const;
    /** Null outside 0 to 35. */
    SampleData* getSampleData(int index) const;
    /** Null outside 0 to 15. */
    SequenceData* getSequenceData(int index) const;

    /** Both may be negative; 0 without the set. */
    int getSampleFreeStorageSize() const;
    int getSequenceFreeStorageSize() const;
    /** True when samples and patterns fit their memories. */
    bool isValidStorageSize() const;

    PackedBankParameter getPackedBankParameter() const;
    void setByPackedBankParameter(const PackedBankParameter& image);
    /** INITBANK, 120.0 BPM, audio in through the effect. */
    void initializeParameters();

    juce::String getStreamId() override { return "4807BnkD"; }

private:
    juce::String m_bankName;
    int m_bpm = 1200;
    bool m_audioInThruFx = true;
};
