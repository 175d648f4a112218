#pragma once

#include "library/tbx/CTBXSingleton.h"

#include <juce_core/juce_core.h>

/** Appends text to a log file. No operation sets the file's path, so in this
    program nothing is ever written. */
class CTBXLog : public CTBXSingleton<CTBXLog>
{
public:
    CTBXLog() = default;
    virtual ~CTBXLog() = default;

    /** Appends the text as 8-bit text without a Unicode header; nothing without a path. */
    void Write(const juce::String& text);
    juce::String GetPath() const { return m_path; }

private:
    juce::String m_path;
};
