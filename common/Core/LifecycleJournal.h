#pragma once

#include <juce_core/juce_core.h>

/** The steps of the last start-up and shut-down, and the files opened in
    between ("open <path>") with the samples loaded from them
    ("loaded <path>"), in the order they ran.
    Kept in memory only; the application writes it to a file when the
    environment variable VXGBX_LIFECYCLE_JOURNAL names one. */
class LifecycleJournal
{
public:
    static void record(const juce::String& step);
    static juce::StringArray getSteps();
    static void clear();
    static void writeToFileNamedByEnvironment();
};
