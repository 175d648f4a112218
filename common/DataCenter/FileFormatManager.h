#pragma once

#include <map>

#include <juce_core/juce_core.h>

#include "library/tbx/CTBXSingleton.h"

/** The kinds of file the system opens, by extension. */
enum FileTypes
{
    kFileTypeNotSupported = -1,
    kFileTypeAllData = 0,
    kFileTypeBankData = 1,
    kFileTypeSampleData = 2,
    kFileTypeSequenceSet = 3,
    kFileTypeGlobalData = 4,
    kFileTypeAudioFile = 5,
    kFileTypeMidiFile = 6
};

/** Tells the type of a file by its extension alone, never by its content.

    Extensions are kept with their leading dot, in lower case, ordered by
    their text. Audio formats beyond WAV and AIFF are not registered: the
    import path for them is switched off in this system. */
class FileFormatManager : public CTBXSingleton<FileFormatManager>
{
public:
    FileFormatManager();
    virtual ~FileFormatManager() = default;

    /** Registers an extension ("." and lower case added when missing); an
        empty one is ignored and a registered one keeps its first type. */
    void addExtension(const juce::String& extension, FileTypes type);

    FileTypes getFileType(const juce::File& file) const;
    bool isSupportedFile(const juce::File& file) const { return getFileType(file) != kFileTypeNotSupported; }

    /** The extensions of one type, or of all types, in extension order. */
    juce::StringArray getSupportedExtensions(FileTypes type) const;
    juce::StringArray getSupportedExtensions() const;

private:
    static juce::String normalise(const juce::String& extension);

    std::map<juce::String, FileTypes> m_extensions;
};
