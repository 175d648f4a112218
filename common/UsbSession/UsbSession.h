#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <juce_core/juce_core.h>

#include "common/UsbSession/UsbAccess.h"
#include "common/UsbSession/UsbSessionListener.h"
#include "common/UsbSession/UsbSessionStep.h"

/** A communication session with the instrument: one transfer job.

    A job runs process() on its own "Usb Session Thread" (executeInThread), or on
    the calling thread (execute) when a parent job runs it as a child. It
    reports progress and a status text to its listeners and ends with success
    or with an error key. Every job shares one transport (setUsbAccess).

    The frame every transfer job uses is here as well: the job's start
    (beginJob), the device inquiry that gives the channel (runDeviceInquiry),
    one request and reply (runStep), leaving bank dump mode
    (leaveBankDumpMode), the catch at the end (runFrame) and the two ways onto
    the message thread (commitOnMessageThread, postToMessageThread).

    Cancelling is cooperative: cancel() sets a flag, wakes the job's own waits
    and the transport's wait for a reply, and returns at once. Jobs poll
    shouldCancel() between items; a wait for a reply of the job, or of a child
    it runs on its thread, ends within UsbTiming::cancelledWaitMs of the cancel
    (a write under way keeps its own time-out). A job stopped by a cancel ends
    false with an empty error key. */
class UsbSession : public juce::Thread
{
public:
    UsbSession();
    ~UsbSession() override;

    /** The transport of every job; refused (false) while a job is inside execute(). */
    static bool setUsbAccess(UsbAccess* access);
    static UsbAccess* getUsbAccess();
    /** The jobs inside execute(), children included. */
    static int getNumProcessingSessions();

    void addListener(UsbSessionListener* listener);
    void removeListener(UsbSessionListener* listener);

    /** Starts the job's own thread, which runs execute(). */
    bool executeInThread();
    /** Runs the job on the calling thread; the result of process(). Never throws. */
    bool execute();

    /** Inside execute() on its own thread. A child run on its parent's thread never is. */
    bool isProcessing() const;
    /** True once execute() has told its listeners the end. */
    bool hasEnded() const { return m_ended.load(); }

    double getProgress() const { return m_progress.load(); }
    juce::String getStatusString() const;
    juce::String getErrorMessageKey() const;
    /** The key of the failure's detail line; empty when the error key's own detail applies. */
    juce::String getErrorDetailKey() const;
    /** Sets the error key and its detail key (none by default). */
    void setErrorMessageKey(const juce::String& key, const juce::String& detailKey = {});

    /** Stores the progress and, when it changed, tells the listeners. */
    void setProgress(double progress);
    /** Stores the status text and, when it changed, tells the listeners. */
    void setStatusString(const juce::String& status);

    /** True once the job has been asked to stop. */
    bool shouldCancel() const;
    /** Asks the job to stop and returns at once; the time-out is not waited. */
    virtual void cancel(int timeOutMilliseconds = 0);

protected:
    /** The job's work; true on success. A failure sets the error key. */
    virtual bool process() = 0;

    /** Progress 0, the drain of what the instrument still sends (replies to an
        earlier job's requests that timed out; not in a child job), and the
        job's time-out of silence. */
    void beginJob();
    /** Runs a device inquiry on this thread and takes its channel for every later
        message; throws Exception with the inquiry's key when it fails. */
    int runDeviceInquiry();
    /** The channel of the last device inquiry, 0 before one. */
    int getChannel() const { return m_channel; }
    /** One request and reply; returns the passing reply, or throws Exception with
        the step's key (the time-out key when no reply came). Replies that
        cannot answer the request (another id, or another bank, sample or
        pattern than the request names) are dropped while it waits. */
    std::unique_ptr<SysExCommand> runStep(UsbSessionStep& step);
    /** Runs a child job on this thread: true when it succeeded, false when this
        job or the child was cancelled; otherwise throws the child's error key. */
    bool runChild(UsbSession& child);
    /** Throws Exception with key and detailKey; an empty key still reads as a
        failure ("Error_UnknownError"). */
    [[noreturn]] static void throwError(const juce::String& key, const juce::String& detailKey = {});
    /** Leaves bank dump mode: LeaveBankDumpMode with its end-of-session byte (1 when
        endOfSession or while cancelling), answered by BankDumpModeResult. A
        nominal time-out above 0 is set first. Throws Exception on failure; while
        cancelling, the result code is not examined. */
    void leaveBankDumpMode(bool endOfSession, int timeOutMilliseconds = 0);
    /** Runs body in the frame's catch: an Exception sets its key, anything else
        "Error_UnknownError"; the receive is always stopped. The body's result. */
    bool runFrame(const std::function<bool()>& body);

    /** Runs fn on the message thread and waits for it. When the job is cancelled
        while fn is still queued, fn is withdrawn (it never runs) and the result is
        false. An exception of fn is thrown on here. */
    bool commitOnMessageThread(std::function<void()> fn);
    /** Queues fn for the message thread without waiting; it runs even after a
        cancel, so it must find what it touches when it runs. */
    static void postToMessageThread(std::function<void()> fn);
    /** Waits a nominal duration at the transport's time scale; false when cancelled. */
    bool pause(int nominalMilliseconds);

    /** A transport callback that turns its progress into this job's progress. */
    UsbAccessCallback* getProgressCallback() { return &m_progressForwarder; }

private:
    class ProgressForwarder : public UsbAccessCallback
    {
    public:
        explicit ProgressForwarder(UsbSession& owner) : m_owner(owner) {}
        void commandProgressUpdated(UsbAccess*, int, double progress, bool) override
        {
            m_owner.setProgress(progress);
        }

    private:
        UsbSession& m_owner;
    };

    struct PendingCommit;

    void run() override;
    static UsbAccess& requireUsbAccess();
    /** Whether this job or one that runs it as a child on this thread was cancelled;
        on the job's thread only. */
    bool isCancelledHereOrAbove() const;
    /** The transport's wait for a reply, cut short by a cancel. */
    std::unique_ptr<SysExCommand> waitForReply(UsbAccess& access);
    template <typename Call>
    void tellListeners(Call&& call);

    static std::atomic<UsbAccess*> m_usbAccess;
    static std::atomic<int> m_numProcessingSessions;

    juce::CriticalSection m_listenerLock;
    juce::Array<UsbSessionListener*> m_listeners;

    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_processing{false};
    std::atomic<bool> m_ended{false};
    std::atomic<double> m_progress{0.0};
    mutable juce::CriticalSection m_textLock;
    juce::String m_statusString;
    juce::String m_errorMessageKey;
    juce::String m_errorDetailKey;
    int m_channel = 0;
    /** The job that runs this one as a child on its thread, while execute() runs; job thread only. */
    UsbSession* m_enclosing = nullptr;

    std::mutex m_waitMutex;
    std::condition_variable m_waitChanged;
    std::shared_ptr<PendingCommit> m_pendingCommit;

    ProgressForwarder m_progressForwarder{*this};

    JUCE_DECLARE_NON_COPYABLE(UsbSession)
};
