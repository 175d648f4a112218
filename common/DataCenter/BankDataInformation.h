#pragma once

#include <array>

#include <juce_core/juce_core.h>

class BankData;

/** The summary of a stored bank for display: its names, its effect type and
    whether it fits the instrument's memories. */
class BankDataInformation
{
public:
    static constexpr int kNumSamples = 36;
    static constexpr int kNumSequences = 16;

    BankDataInformation() = default;
    BankDataInformation(const BankDataInformation&) = default;
    BankDataInformation& operator=(const BankDataInformation&) = default;
    virtual ~BankDataInformation() = default;

    void assign(const BankDataInformation& other) { *this = other; }
    /** Takes everything from the bank; nothing for a null bank. */
    void updateInformationFrom(const BankData* bank);

    const juce::String& getBankName() const { return m_bankName; }
    const juce::String& getSampleName(int index) const;
    const juce::String& getSequenceName(int index) const;
    int getEffectType() const { return m_effectType; }
    bool isValidStorageSize() const { return m_validStorageSize; }
    /** For a summary taken from a bank's chunk rather than from the bank. */
    void setValidStorageSize(bool valid) { m_validStorageSize = valid; }

private:
    juce::String m_bankName;
    std::array<juce::String, kNumSamples> m_sampleNames;
    std::array<juce::String, kNumSequences> m_sequenceNames;
    int m_effectType = 6;
    bool m_validStorageSize = true;
};
