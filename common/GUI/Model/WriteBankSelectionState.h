#pragma once

#include <array>
#include <juce_core/juce_core.h>

/** The bank memory window's choice of banks to write, one bank file each. */
class WriteBankSelectionState
{
public:
    static constexpr int kNumBanks = 8;

    void setSelected(int bank, bool selected) { m_selected.at(static_cast<size_t>(bank)) = selected; }
    bool isSelected(int bank) const { return m_selected.at(static_cast<size_t>(bank)); }
    int getNumSelected() const;

    void setBankFile(int bank, const juce::File& file) { m_files.at(static_cast<size_t>(bank)) = file; }
    const juce::File& getBankFile(int bank) const { return m_files.at(static_cast<size_t>(bank)); }

private:
    std::array<bool, kNumBanks> m_selected{};
    std::array<juce::File, kNumBanks> m_files;
};
