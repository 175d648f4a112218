#pragma once

#include <array>
#include <juce_core/juce_core.h>

/** The bank memory window's choice of banks to receive and where they go. */
class ReceiveBankSelectionState
{
public:
    static constexpr int kNumBanks = 8;

    void setSelected(int bank, bool selected) { m_selected.at(static_cast<size_t>(bank)) = selected; }
    bool isSelected(int bank) const { return m_selected.at(static_cast<size_t>(bank)); }
    int getNumSelected() const;
    bool isMultipleSelected() const { return getNumSelected() >= 2; }

    void setTargetFile(const juce::File& file) { m_targetFile = file; }
    const juce::File& getTargetFile() const { return m_targetFile; }
    void setTargetFolder(const juce::File& folder) { m_targetFolder = folder; }
    const juce::File& getTargetFolder() const { return m_targetFolder; }
    void setFileNamePrefix(const juce::String& prefix) { m_prefix = prefix; }
    const juce::String& getFileNamePrefix() const { return m_prefix; }

private:
    std::array<bool, kNumBanks> m_selected{};
    juce::File m_targetFile;
    juce::File m_targetFolder;
    juce::String m_prefix;
};
