#pragma once

#include <juce_core/juce_core.h>
#include <memory>

#include "platform/linux/instance/InstanceLock.h"

/** A launch's claim to be the user's one editor: it takes the instance lock,
    or hands its files to the editor that holds it.

    While the running editor refuses them (it is quitting) the launch tries
    again every kRetryMs, and becomes the editor itself once the other has
    ended and left the lock; it gives up after the patience. The files go in
    as many hand-overs as the listener's limits ask, so that each one taken
    stays taken. */
class InstanceClaim
{
public:
    enum class Outcome
    {
        editor,       ///< this launch is the editor (with the lock, or alone)
        handedOver,   ///< the running editor took every file
        notHandedOver ///< the running editor did not take them in time
    };

    /** Claims the folder for the absolute paths. */
    InstanceClaim(const juce::File& folder, const juce::StringArray& paths, int patienceMs = kPatienceMs);

    Outcome getOutcome() const { return m_outcome; }
    /** The paths the running editor did not take: all of them for the
        editor, the rest when it gave up. */
    const juce::StringArray& getPathsLeft() const { return m_left; }
    /** The lock, to be held for the whole run; null when the editor runs
        alone because the lock file cannot be used. */
    std::unique_ptr<InstanceLock> takeLock() { return std::move(m_lock); }

    /** The paths in groups that each fit in one hand-over. */
    static juce::Array<juce::StringArray> batchesOf(const juce::StringArray& paths);

    /** How long a launch waits for the running editor to take its files, or
        to end and leave it the lock. */
    static constexpr int kPatienceMs = 60000;
    /** The pause between two tries, and the time each waits for the socket. */
    static constexpr int kRetryMs = 250;

private:
    /** Hands over what is left, batch by batch; true when all was taken. */
    bool handOver(const juce::File& folder, int connectTimeoutMs);

    Outcome m_outcome = Outcome::editor;
    juce::StringArray m_left;
    std::unique_ptr<InstanceLock> m_lock;
};
