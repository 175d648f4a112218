#pragma once

#include <juce_core/juce_core.h>

/** A later launch's end of the hand-over: passes its files to the editor of
    the same user that runs already, through the socket that editor recorded
    in its lock (or, while none is recorded, the one beside the lock). */
class HandOverSender
{
public:
    /** The time a launch gives the running editor to take its files, and to
        open its socket when it is still starting; each wait ends as soon as
        the editor answers. */
    static constexpr int kTimeoutMs = 10000;

    /** Sends the absolute paths to the editor that holds the lock in the
        folder and waits until it has taken them. A socket that nobody of the
        user listens on yet is tried again until the connect time-out (0:
        once). False when the files were not taken. */
    static bool send(const juce::File& folder, const juce::StringArray& paths,
                     int connectTimeoutMs = kTimeoutMs);
};
