/*
 * Loops between trying the lock and handing the paths to its holder, until one of the two succeeds
 * or the patience ends. m_left shrinks with each batch taken, so later tries and getPathsLeft()
 * see just the rest.
 */
#include "platform/linux/instance/InstanceClaim.h"

#include "platform/linux/instance/HandOverListener.h"
#include "platform/linux/instance/HandOverSender.h"

InstanceClaim::InstanceClaim(const juce::File& folder, const juce::StringArray& paths, int patienceMs)
    : m_left(paths)
{
    const auto giveUpAt =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(juce::jmax(0, patienceMs));
    for (;;)
    {
        m_lock = std::make_unique<InstanceLock>(folder);
        if (m_lock->isHeld())
        {
            m_outcome = Outcome::editor;
            return;
        }
        const bool heldByAnother = m_lock->isHeldByAnother();
        // Whoever does not become the editor by the lock leaves m_lock null; the next pass makes a
        // new attempt.
        m_lock.reset();
        if (!heldByAnother)
        {
            // The lock file cannot be used: an editor that answers at once
            // still takes the files, so that two never share the stored banks.
            m_outcome = handOver(folder, 0) ? Outcome::handedOver : Outcome::editor;
            return;
        }
        if (handOver(folder, kRetryMs))
        {
            m_outcome = Outcome::handedOver;
            return;
        }
        // Checked after both tries, so a patience of 0 still makes one of each.
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
        {
            m_outcome = Outcome::notHandedOver;
            return;
        }
        juce::Thread::sleep(kRetryMs);
    }
}

bool InstanceClaim::handOver(const juce::File& folder, int connectTimeoutMs)
{
    for (const auto& batch : batchesOf(m_left))
    {
        if (!HandOverSender::send(folder, batch, connectTimeoutMs))
            return false;
        // Batches come from the front of m_left in order, and the loop runs over copies, so
        // removing here does not disturb it.
        m_left.removeRange(0, batch.size());
    }
    return true;
}

juce::Array<juce::StringArray> InstanceClaim::batchesOf(const juce::StringArray& paths)
{
    // A launch without files still hands over once: the editor then knows of it.
    juce::Array<juce::StringArray> batches{juce::StringArray()};
    size_t bytes = 0;
    for (const auto& path : paths)
    {
        // One more for the zero byte the sender puts after each path.
        const auto size = path.getNumBytesAsUTF8() + 1;
        auto& last = batches.getReference(batches.size() - 1);
        // 2500 short paths give batches of 1024, 1024 and 452. An empty batch accepts any path, so
        // one above the byte limit gets a batch of its own.
        if (!last.isEmpty() && (last.size() >= HandOverListener::kMaxPaths ||
                                bytes + size > static_cast<size_t>(HandOverListener::kMaxBytes)))
        {
            batches.add({});
            bytes = 0;
        }
        batches.getReference(batches.size() - 1).add(path);
        bytes += size;
    }
    return batches;
}
