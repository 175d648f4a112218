/*
 * Keeps a bounded list of log lines, oldest first, behind one lock, so that one thread may log
 * while another reads or clears.
 */
#include "common/Core/DebugLogger.h"

void DebugLogger::logMessage(const juce::String& line)
{
    const juce::ScopedLock lock(m_lock);
    m_lines.add(line);
    if (m_lines.size() > kMaxLines)
        m_lines.remove(0);
}

int DebugLogger::getNumLogs() const
{
    const juce::ScopedLock lock(m_lock);
    return m_lines.size();
}

juce::String DebugLogger::getLog(int index) const
{
    const juce::ScopedLock lock(m_lock);
    // juce::StringArray gives an empty string for an index out of range, so a line cleared since
    // getNumLogs() was asked reads as empty.
    return m_lines[index];
}

void DebugLogger::clearLog()
{
    const juce::ScopedLock lock(m_lock);
    m_lines.clear();
}
