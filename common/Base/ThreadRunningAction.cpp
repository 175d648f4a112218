/*
 * Runs an operation's work on a worker thread and publishes its progress, status text and end
 * flags to other threads. Each setter stores its value before it broadcasts the change, so a
 * listener that reacts reads a value at least as new as the one announced.
 */
#include "common/Base/ThreadRunningAction.h"

ThreadRunningAction::ThreadRunningAction(const juce::String& name) : juce::Thread(name) {}

ThreadRunningAction::~ThreadRunningAction()
{
    // The subclass has joined the worker already; this only waits, never kills.
    jassert(!isThreadRunning());
    waitForThreadToExit(-1);
}

juce::String ThreadRunningAction::getCurrentStatusText() const
{
    const juce::ScopedLock lock(m_statusLock);
    return m_statusText;
}

void ThreadRunningAction::cancelAndJoin()
{
    if (isThreadRunning())
    {
        signalThreadShouldExit();
        cancel();
    }
    waitForThreadToExit(-1);
}

void ThreadRunningAction::run()
{
    perform();
}

void ThreadRunningAction::setProgress(double progress)
{
    m_progress = progress;
    sendChangeMessage();
}

void ThreadRunningAction::setCurrentStatusText(const juce::String& text)
{
    {
        const juce::ScopedLock lock(m_statusLock);
        m_statusText = text;
    }
    sendChangeMessage();
}

void ThreadRunningAction::finished()
{
    m_finished = true;
    sendChangeMessage();
}

void ThreadRunningAction::errorHappened()
{
    // Set before the finished flag, so a reader that sees the action finished also sees that it
    // failed.
    m_errorHappened = true;
    m_finished = true;
    sendChangeMessage();
}
