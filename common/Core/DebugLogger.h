#pragma once

#include <juce_core/juce_core.h>

#include "library/tbx/CTBXSingleton.h"

/** Keeps the last 100 logged lines in memory, for the debug window only. */
class DebugLogger : public juce::Logger, public CTBXSingleton<DebugLogger>
{
public:
    static constexpr int kMaxLines = 100;

    DebugLogger() = default;
    ~DebugLogger() override = default;

    void logMessage(const juce::String& line) override;
    int getNumLogs() const;
    juce::String getLog(int index) const;
    void clearLog();

private:
    mutable juce::CriticalSection m_lock;
    juce::StringArray m_lines;
};
