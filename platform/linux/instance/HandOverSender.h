#pragma once

#include <juce_core/juce_core.h>

/** A later launch's end of the hand-over: passes its files to the editor of
    the same user that runs already, through that editor's socket in the
    instance folder. */
class HandOverSender
{
public:
    /** The time a launch gives the running editor to take its files; the wait
        ends as soon as they are taken. */
    static constexpr int kTimeoutMs = 10000;

    /** Sends the absolute paths and waits until the running editor has taken
        them. Until the time-out, a socket that is not there yet is tried
        again: the editor may be starting. False when the files were not taken. */
    static bool send(const juce::File& folder, const juce::StringArray& paths, int timeoutMs = kTimeoutMs);
};
