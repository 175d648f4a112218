#pragma once

#include <array>
#include <juce_core/juce_core.h>

/** The bank memory window's choice of banks to write, each with the bank
    file that supplies it and the bank name read from that file. It outlives
    the window. Message thread only. */
class WriteBankSelectionState
{
public:
    static constexpr int kNumBanks = 8;

    WriteBankSelectionState() = default;
    virtual ~WriteBankSelectionState() = default;

    void setSelected(int bank, bool selected) { m_selected.at(static_cast<size_t>(bank)) = selected; }
    bool isSelected(int bank) const { return m_selected.at(static_cast<size_t>(bank)); }
    /** True when at least one bank is selected. */
    bool isSelected() const { return getNumSelected() > 0; }
    int getNumSelected() const;

    void setBankFile(int bank, const juce::File& file) { m_files.at(static_cast<size_t>(bank)) = file; }
    const juce::File& getBankFile(int bank) const { return m_files.at(static_cast<size_t>(bank)); }

    /** The name read from the bank's file; empty for the Write tab's default label. */
    juce::String getBankName(int bank) const { return m_bankNames.at(static_cast<size_t>(bank)); }
    void setBankName(int bank, const juce::String& name) { m_bankNames.at(static_cast<size_t>(bank)) = name; }

private:
    std::array<bool, kNumBanks> m_selected{};
    std::array<juce::File, kNumBanks> m_files;
    std::array<juce::String, kNumBanks> m_bankNames;

    JUCE_DECLARE_NON_COPYABLE(WriteBankSelectionState)
};
