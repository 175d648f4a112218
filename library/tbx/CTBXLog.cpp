/*
 * Adds text to the end of a file, opening it afresh for each call.
 */
#include "library/tbx/CTBXLog.h"

void CTBXLog::Write(const juce::String& text)
{
    if (m_path.isEmpty() || !juce::File::isAbsolutePath(m_path))
        return;
    juce::FileOutputStream out{juce::File(m_path)};
    if (out.openedOk())
        out.writeText(text, false, false, nullptr);
}
