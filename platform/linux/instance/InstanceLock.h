#pragma once

#include <juce_core/juce_core.h>

/** The lock that lets one editor of a user run at a time: an advisory lock on
    a file of the instance folder, held while this object lives. The kernel
    drops it when the process ends, however it ends. */
class InstanceLock
{
public:
    /** Tries once to take the lock in the folder; never waits. */
    explicit InstanceLock(const juce::File& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /** True when this process holds the lock. */
    bool isHeld() const { return m_fd >= 0; }
    /** True when another process holds it; false when this one does, or when
        the lock file could not be used at all. */
    bool isHeldByAnother() const { return m_heldByAnother; }

    static constexpr const char* kFileName = "vexaGRAINBOX-editor.lock";

private:
    int m_fd = -1;
    bool m_heldByAnother = false;
};
