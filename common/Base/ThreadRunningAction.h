#pragma once

#include <atomic>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

/** A long operation that runs on a worker thread of its own while a progress
    dialog on the message thread shows its progress and status text and
    offers to cancel it.

    The subclass supplies the work (perform) and how it stops (cancel). Each
    setter stores its value and sends a change message, which listeners
    receive on the message thread; the getters may be called from any thread.
    The flags only ever go from false to true.

    The owner must stop the worker before any part of the action is
    destroyed: every subclass calls cancelAndJoin() first thing in its
    destructor. The worker is never killed. */
class ThreadRunningAction : public juce::ChangeBroadcaster, public juce::Thread
{
public:
    explicit ThreadRunningAction(const juce::String& name);
    ~ThreadRunningAction() override;

    /** The work; runs on the worker thread. */
    virtual void perform() = 0;
    /** Asks the work to stop soon; called from the message thread. */
    virtual void cancel() = 0;
    virtual bool isSupportCancel() = 0;

    virtual double getProgress() const { return m_progress.load(); }
    /** A copy of the status text. */
    virtual juce::String getCurrentStatusText() const;
    virtual bool isFinished() const { return m_finished.load(); }
    virtual bool isErrorHappened() const { return m_errorHappened.load(); }

    /** Starts the worker thread. */
    void start() { startThread(); }
    /** Cancels, then waits for the worker to end, however long that takes. */
    void cancelAndJoin();

    void run() override;

protected:
    void setProgress(double progress);
    void setCurrentStatusText(const juce::String& text);
    void finished();
    void errorHappened();

private:
    juce::CriticalSection m_statusLock;
    juce::String m_statusText;
    std::atomic<double> m_progress{0.0};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_errorHappened{false};
};
