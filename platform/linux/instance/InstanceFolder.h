#pragma once

#include <juce_core/juce_core.h>

/** The per-user folder that holds the running editor's lock and its hand-over
    socket: $XDG_RUNTIME_DIR when it names a folder of the user's that nobody
    else may write, otherwise the per-user temporary folder. */
class InstanceFolder
{
public:
    /** The folder, made when needed; the nonexistent file when neither is usable. */
    static juce::File prepare();

    /** Whether the path is a real folder (not a symbolic link) owned by the
        user, which neither the group nor others may write. */
    static bool isPrivateFolder(const juce::File& folder);
};
