#pragma once

#include <juce_core/juce_core.h>

#include "library/tbx/CTBXSingleton.h"

/** Tells the type of a file by its extension. */
class FileFormatManager : public CTBXSingleton<FileFormatManager>
{
public:
    FileFormatManager() = default;
    virtual ~FileFormatManager() = default;

    /** One of the file types, -1 when not supported. */
    int getFileType(const juce::File&) const { return -1; }
};
