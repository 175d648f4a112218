#pragma once

#include <juce_core/juce_core.h>

/** The lock that lets one editor of a user run at a time: an advisory lock on
    a file of the instance folder, held while this object lives. The kernel
    drops it when the process ends, however it ends.

    The holder records in the file where its hand-over socket is, so that a
    later launch finds it whatever folders its own environment names. */
class InstanceLock
{
public:
    /** Tries once to take the lock in the folder; never waits. Taken, the
        file's record of an earlier holder is cleared. */
    explicit InstanceLock(const juce::File& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /** True when this process holds the lock. */
    bool isHeld() const { return m_fd >= 0; }
    /** True when another process holds it; false when this one does, or when
        the lock file could not be used at all (also when it is not a regular
        file of the user's). */
    bool isHeldByAnother() const { return m_heldByAnother; }

    /** Records the path of the holder's hand-over socket; false when the
        lock is not held or the record could not be written. */
    bool recordSocket(const juce::File& socket);
    /** The socket recorded in the folder's lock file; the nonexistent file
        while none is, or when the file is not a regular file of the user's. */
    static juce::File recordedSocket(const juce::File& folder);

    static constexpr const char* kFileName = "vexaGRAINBOX-editor.lock";

private:
    int m_fd = -1;
    bool m_heldByAnother = false;
};
