#pragma once

#include <array>
#include <juce_core/juce_core.h>

/** The bank memory window's choice of banks to receive and where they go:
    one file when a single bank is received, a folder and a file-name prefix
    when several are. It outlives the window, so every choice survives
    closing and reopening it. Message thread only. */
class ReceiveBankSelectionState
{
public:
    static constexpr int kNumBanks = 8;

    ReceiveBankSelectionState() = default;
    ReceiveBankSelectionState(const ReceiveBankSelectionState&) = default;
    ReceiveBankSelectionState& operator=(const ReceiveBankSelectionState&) = default;
    virtual ~ReceiveBankSelectionState() = default;

    /** Copies every field: flags, names, target file, folder and prefix. */
    void assign(const ReceiveBankSelectionState& other) { *this = other; }

    void setSelected(int bank, bool selected) { m_selected.at(static_cast<size_t>(bank)) = selected; }
    bool isSelected(int bank) const { return m_selected.at(static_cast<size_t>(bank)); }
    /** True when at least one bank is selected. */
    bool isSelected() const { return getNumSelected() > 0; }
    int getNumSelected() const;
    bool isMultipleSelected() const { return getNumSelected() >= 2; }

    /** The name the Receive tab shows for the bank; empty for its default label. */
    juce::String getBankName(int bank) const { return m_bankNames.at(static_cast<size_t>(bank)); }
    void setBankName(int bank, const juce::String& name) { m_bankNames.at(static_cast<size_t>(bank)) = name; }

    void setTargetFile(const juce::File& file) { m_targetFile = file; }
    const juce::File& getTargetFile() const { return m_targetFile; }
    void setTargetFolder(const juce::File& folder) { m_targetFolder = folder; }
    const juce::File& getTargetFolder() const { return m_targetFolder; }
    void setFileNamePrefix(const juce::String& prefix) { m_prefix = prefix; }
    const juce::String& getFileNamePrefix() const { return m_prefix; }

private:
    std::array<bool, kNumBanks> m_selected{};
    std::array<juce::String, kNumBanks> m_bankNames;
    juce::File m_targetFile;
    juce::File m_targetFolder;
    juce::String m_prefix;
};
