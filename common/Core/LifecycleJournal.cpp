/*
 * Keeps one process-wide list of steps behind one lock, so that steps may be recorded from several
 * threads; writing the list out works on a copy and does the file work unlocked.
 */
#include "common/Core/LifecycleJournal.h"

#include <cstdlib>

namespace
{
juce::CriticalSection& journalLock()
{
    // Built on first use, so a step recorded during static initialisation finds it ready.
    static juce::CriticalSection lock;
    return lock;
}

juce::StringArray& journalSteps()
{
    static juce::StringArray steps;
    return steps;
}
} // namespace

void LifecycleJournal::record(const juce::String& step)
{
    const juce::ScopedLock lock(journalLock());
    journalSteps().add(step);
}

juce::StringArray LifecycleJournal::getSteps()
{
    const juce::ScopedLock lock(journalLock());
    return journalSteps();
}

void LifecycleJournal::clear()
{
    const juce::ScopedLock lock(journalLock());
    journalSteps().clear();
}

void LifecycleJournal::writeToFileNamedByEnvironment()
{
    const char* path = std::getenv("VXGBX_LIFECYCLE_JOURNAL");
    if (path == nullptr || *path == 0)
        return;
    juce::File(juce::String::fromUTF8(path)).replaceWithText(getSteps().joinIntoString("\n") + "\n");
}
