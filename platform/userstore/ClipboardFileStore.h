#pragma once

#include "library/tbx/CTBXClipboard.h"

/** The clipboard's blocks as files, one per format name, in the folder
    "Clipboard" of the per-user temporary folder, so that they outlive the
    program run. Each file is replaced whole or not at all. */
class ClipboardFileStore : public CTBXClipboardStore
{
public:
    ClipboardFileStore() = default;
    ~ClipboardFileStore() override = default;

    bool clear() override;
    bool put(const juce::String& name, const juce::MemoryBlock& block) override;
    bool get(const juce::String& name, juce::MemoryBlock& block) override;
    bool exists(const juce::String& name) override;

    /** The store's folder, made when missing; the nonexistent file when it
        cannot be made safe. */
    static juce::File prepareFolder();

private:
    /** The file of a format; the nonexistent file for a name that is no
        plain file name. */
    static juce::File fileFor(const juce::String& name);
};
