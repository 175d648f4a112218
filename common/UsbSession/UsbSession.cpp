/*
 * Runs one transfer job from start to end and gives it the means to talk over a shared transport.
 * Control enters at execute(), directly or through run() on the job's thread; it calls process()
 * between the start and end calls to the listeners and turns exceptions into an error key. Each
 * job remembers the one around it through a thread-local pointer, so a child's wait for a reply
 * also sees its parent's cancel. cancel() may come from another thread: it sets flags first and
 * wakes the waits afterwards.
 */
#include "common/UsbSession/UsbSession.h"

#include <exception>

#include <juce_events/juce_events.h>

#include "common/Base/Exception.h"
#include "common/UsbSession/DeviceInquiry.h"

std::atomic<UsbAccess*> UsbSession::m_usbAccess{nullptr};
// Children count as well: a parent that runs one child makes this 2, so beginJob() drains the
// input for the parent and not for the child.
std::atomic<int> UsbSession::m_numProcessingSessions{0};

namespace
{
/** The innermost job inside execute() on this thread. */
thread_local UsbSession* innermostJob = nullptr;
} // namespace

/** One function queued for the message thread by commitOnMessageThread. It
    outlives the job when the job goes before the function ran. */
struct UsbSession::PendingCommit
{
    // Guards running, done and withdrawn, so that starting the function and withdrawing it exclude
    // each other.
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> function;
    bool running = false;
    bool done = false;
    bool withdrawn = false;
    std::exception_ptr error;
};

UsbSession::UsbSession() : juce::Thread("Usb Session Thread") {}

UsbSession::~UsbSession()
{
    // The owner joins the thread first; should it not have, the thread is still never killed.
    jassert(!isThreadRunning());
    if (isThreadRunning())
    {
        cancel();
        waitForThreadToExit(-1);
    }
}

bool UsbSession::setUsbAccess(UsbAccess* access)
{
    if (m_numProcessingSessions.load() > 0)
        return false;
    m_usbAccess.store(access);
    return true;
}

UsbAccess* UsbSession::getUsbAccess()
{
    return m_usbAccess.load();
}

int UsbSession::getNumProcessingSessions()
{
    return m_numProcessingSessions.load();
}

UsbAccess& UsbSession::requireUsbAccess()
{
    auto* access = m_usbAccess.load();
    if (access == nullptr)
        throw Exception("Error_UsbPortInvalid");
    return *access;
}

void UsbSession::addListener(UsbSessionListener* listener)
{
    const juce::ScopedLock lock(m_listenerLock);
    m_listeners.addIfNotAlreadyThere(listener);
}

void UsbSession::removeListener(UsbSessionListener* listener)
{
    const juce::ScopedLock lock(m_listenerLock);
    m_listeners.removeAllInstancesOf(listener);
}

template <typename Call>
void UsbSession::tellListeners(Call&& call)
{
    // Held during the calls, so once removeListener() has returned on another thread, the listener
    // is not called again. The loop walks the array's own storage; a callback must not add or
    // remove listeners of this job.
    const juce::ScopedLock lock(m_listenerLock);
    for (auto* listener : m_listeners)
        call(*listener);
}

bool UsbSession::executeInThread()
{
    // Cleared here and not in execute(), so a child cancelled before its execute() still sees the
    // cancel.
    m_cancelled.store(false);
    m_ended.store(false);
    return startThread(juce::Thread::Priority::normal);
}

void UsbSession::run()
{
    execute();
}

bool UsbSession::execute()
{
    // Links the jobs on this thread into a chain, innermost first. With an inquiry inside a
    // transfer, the inquiry's m_enclosing is the transfer, and the transfer's is null.
    m_enclosing = innermostJob;
    innermostJob = this;
    m_ended.store(false);
    m_processing.store(true);
    setProgress(0.0);
    ++m_numProcessingSessions;

    bool result = false;
    try
    {
        tellListeners([this](UsbSessionListener& l) { l.sessionAboutToStart(this); });
        result = process();
    }
    catch (const Exception& e)
    {
        setErrorMessageKey(e.getMessageKey(), e.getDetailKey());
        result = false;
    }
    catch (...)
    {
        setErrorMessageKey("Error_UnknownError");
        result = false;
    }
    // A step cut short by a cancel may have left an error key; clearing it lets listeners tell a
    // cancel from a failure. A job that still returned true keeps its success.
    if (!result && shouldCancel())
        setErrorMessageKey({});

    try
    {
        tellListeners([this, result](UsbSessionListener& l) { l.sessionEnded(this, result); });
    }
    catch (...)
    {
        // A listener's failure must not keep the counter up or the job processing.
    }
    // m_ended goes last, so whoever sees hasEnded() turn true also finds this job taken off the
    // count.
    --m_numProcessingSessions;
    m_processing.store(false);
    innermostJob = m_enclosing;
    m_enclosing = nullptr;
    m_ended.store(true);
    return result;
}

bool UsbSession::isProcessing() const
{
    return m_processing.load() && isThreadRunning();
}

juce::String UsbSession::getStatusString() const
{
    const juce::ScopedLock lock(m_textLock);
    return m_statusString;
}

juce::String UsbSession::getErrorMessageKey() const
{
    const juce::ScopedLock lock(m_textLock);
    return m_errorMessageKey;
}

juce::String UsbSession::getErrorDetailKey() const
{
    const juce::ScopedLock lock(m_textLock);
    return m_errorDetailKey;
}

void UsbSession::setErrorMessageKey(const juce::String& key, const juce::String& detailKey)
{
    const juce::ScopedLock lock(m_textLock);
    m_errorMessageKey = key;
    m_errorDetailKey = detailKey;
}

void UsbSession::setProgress(double progress)
{
    // exchange() stores the value and returns the old one in one step: 0.5 after 0.5 tells nobody,
    // 0.6 after 0.5 tells the listeners.
    if (m_progress.exchange(progress) == progress)
        return;
    tellListeners([this, progress](UsbSessionListener& l) { l.sessionProgressUpdated(this, progress); });
}

void UsbSession::setStatusString(const juce::String& status)
{
    {
        const juce::ScopedLock lock(m_textLock);
        if (m_statusString == status)
            return;
        m_statusString = status;
    }
    tellListeners([this, &status](UsbSessionListener& l) { l.sessionStatusStringUpdated(this, status); });
}

bool UsbSession::shouldCancel() const
{
    return m_cancelled.load() || threadShouldExit();
}

bool UsbSession::isCancelledHereOrAbove() const
{
    // UsbSession::cancel() on a parent sets the parent's flag alone. Without the walk up the
    // chain, a child would not notice it while waiting for its reply.
    for (const auto* job = this; job != nullptr; job = job->m_enclosing)
        if (job->shouldCancel())
            return true;
    return false;
}

std::unique_ptr<SysExCommand> UsbSession::waitForReply(UsbAccess& access)
{
    return access.waitCommand([this] { return isCancelledHereOrAbove(); });
}

void UsbSession::cancel(int)
{
    // The flag must be up before any wait is woken, since a woken wait tests it again and would go
    // back to sleep.
    m_cancelled.store(true);
    signalThreadShouldExit();
    notify();
    std::shared_ptr<PendingCommit> pending;
    {
        const std::lock_guard<std::mutex> lock(m_waitMutex);
        pending = m_pendingCommit;
    }
    if (pending != nullptr)
    {
        {
            // Taken and released at once on purpose: a waiter that tested the flag just before it
            // was set holds this mutex until it sleeps, so the notification below cannot fall in
            // between and get lost.
            const std::lock_guard<std::mutex> lock(pending->mutex);
        }
        pending->changed.notify_all();
    }
    {
        // The same hand-over for pause(), which tests the flag under this mutex.
        const std::lock_guard<std::mutex> lock(m_waitMutex);
    }
    m_waitChanged.notify_all();
    if (auto* access = m_usbAccess.load())
        access->wakeWaits();
}

void UsbSession::beginJob()
{
    setProgress(0.0);
    auto& access = requireUsbAccess();
    // A reply to a request of an earlier job that timed out must not pass
    // for a reply of this one. A child job runs inside its parent, whose own
    // steps have all been answered or have failed it.
    if (m_numProcessingSessions.load() <= 1)
        access.drainInput();
    access.setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
}

int UsbSession::runDeviceInquiry()
{
    DeviceInquiry inquiry;
    // A failure throws even when a cancel caused it; the key that travels up is then cleared by
    // the cancelled parent's execute().
    if (!inquiry.execute())
        throwError(inquiry.getErrorMessageKey(), inquiry.getErrorDetailKey());
    m_channel = inquiry.getChannel();
    return m_channel;
}

void UsbSession::throwError(const juce::String& key, const juce::String& detailKey)
{
    throw Exception(key.isNotEmpty() ? key : juce::String("Error_UnknownError"), detailKey);
}

bool UsbSession::runChild(UsbSession& child)
{
    if (child.execute())
        return true;
    // A cancel reaches the child before this job's own flag is set: a child
    // that ended cancelled is this job's cancel, not a failure.
    if (shouldCancel() || child.shouldCancel())
        return false;
    throwError(child.getErrorMessageKey(), child.getErrorDetailKey());
}

std::unique_ptr<SysExCommand> UsbSession::runStep(UsbSessionStep& step)
{
    auto& access = requireUsbAccess();
    const bool raw = step.rawId != SysExCommand::None;
    step.request.setChannel(m_channel);
    // The receive is armed before the request goes out, so that a quick reply finds it ready.
    if (raw)
        access.startReceiveSpecificCommand(step.rawId, step.rawSize, step.callback);
    else
        access.startReceiveSpecificCommand(step.awaitedIds, step.callback, &step.request);

    if (!access.sendCommand(step.request, step.blockSize, step.callback))
        throwError(step.sendKey);
    auto reply = waitForReply(access);
    if (reply == nullptr)
        throw Exception("Error_UsbTimeout");

    const auto id = static_cast<SysExCommand::CommandId>(reply->getCommandId());
    // Tested first, so an id in notReadyIds fails the step even when it is among the awaited or
    // passing ids as well.
    if (step.notReadyIds.contains(id))
        throwError(step.notReadyKey.isNotEmpty() ? step.notReadyKey : step.receiveKey);
    // passIds narrows what counts as success: with awaitedIds A and B and passIds A, a B fails the
    // step. With passIds empty, a raw step takes rawId and others take any awaited id.
    const bool passes = !step.passIds.isEmpty() ? step.passIds.contains(id)
                        : raw                   ? id == step.rawId
                                                : step.awaitedIds.contains(id);
    if (!passes)
        throwError(step.receiveKey);
    // A raw reply must have exactly rawSize bytes. For others a negative payloadSize switches the
    // test off, while 0 demands an empty payload.
    const auto size = static_cast<int>(reply->getDataRef().getSize());
    if ((raw && size != step.rawSize) || (!raw && step.payloadSize >= 0 && size != step.payloadSize))
        throwError(step.receiveKey);
    return reply;
}

void UsbSession::leaveBankDumpMode(bool endOfSession, int timeOutMilliseconds)
{
    auto& access = requireUsbAccess();
    if (timeOutMilliseconds > 0)
        access.setTimeOutMilliseconds(timeOutMilliseconds);

    SysExCommand leave(SysExCommand::LeaveBankDumpMode);
    leave.setChannel(m_channel);
    leave.setParameter(SysExCommand::Value8, endOfSession || shouldCancel() ? 1 : 0);
    access.startReceiveSpecificCommand(SysExCommand::BankDumpModeResult, 0, nullptr);
    if (!access.sendCommand(leave, 0, nullptr))
        throw Exception("Error_UsbFailedToSendLeaveBankDump");
    const auto reply = waitForReply(access);
    if (reply == nullptr)
        throw Exception("Error_UsbTimeout");
    if (reply->getCommandId() != SysExCommand::BankDumpModeResult)
        throw Exception("Error_UsbFailedToGetBankDumpModeResult");
    if (shouldCancel())
        return;
    // Codes other than 1 and 2 count as success.
    switch (reply->getParameter(SysExCommand::Bank))
    {
    case 1:
        throw Exception("Error_UsbBankDumpResultAborted");
    case 2:
        throw Exception("Error_UsbBankDumpResultNotDumpMode");
    default:
        return;
    }
}

bool UsbSession::runFrame(const std::function<bool()>& body)
{
    bool result = false;
    try
    {
        result = body();
    }
    catch (const Exception& e)
    {
        setErrorMessageKey(e.getMessageKey(), e.getDetailKey());
        result = false;
    }
    catch (...)
    {
        setErrorMessageKey("Error_UnknownError");
        result = false;
    }
    // Not requireUsbAccess(): a missing transport may be the very failure caught above, and a
    // second exception would leave the frame.
    if (auto* access = m_usbAccess.load())
        access->stopReceiveCommand();
    return result;
}

bool UsbSession::commitOnMessageThread(std::function<void()> fn)
{
    // Waiting would never end here, as this thread is the one that serves the queue.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        fn();
        return true;
    }

    auto pending = std::make_shared<PendingCommit>();
    pending->function = std::move(fn);
    {
        const std::lock_guard<std::mutex> lock(m_waitMutex);
        // cancel() sets its flag before it takes this mutex. So either the flag is seen here, or
        // cancel() finds m_pendingCommit and wakes the wait.
        if (shouldCancel())
            return false;
        m_pendingCommit = pending;
    }
    const auto forget = [this]
    {
        const std::lock_guard<std::mutex> lock(m_waitMutex);
        m_pendingCommit.reset();
    };

    const bool posted = juce::MessageManager::callAsync(
        [pending]
        {
            {
                const std::lock_guard<std::mutex> lock(pending->mutex);
                // Decided under the mutex: either the job withdrew first and the function never
                // runs, or running is set first and the job waits for its end.
                if (pending->withdrawn)
                    return;
                pending->running = true;
            }
            try
            {
                pending->function();
            }
            catch (...)
            {
                pending->error = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(pending->mutex);
                pending->done = true;
                // What the function captured is released before the mutex is, thus before the job
                // can go on and give up objects the captures refer to.
                pending->function = nullptr;
            }
            pending->changed.notify_all();
        });
    if (!posted)
    {
        forget();
        return false;
    }

    std::unique_lock<std::mutex> lock(pending->mutex);
    // A cancel ends the wait only while the function is queued. Once it runs, the job stays until
    // done, because the function may use the job's own data.
    pending->changed.wait(lock, [&] { return pending->done || (!pending->running && shouldCancel()); });
    const bool done = pending->done;
    if (!done)
        pending->withdrawn = true;
    lock.unlock();
    forget();
    if (done && pending->error != nullptr)
        std::rethrow_exception(pending->error);
    return done;
}

void UsbSession::postToMessageThread(std::function<void()> fn)
{
    juce::MessageManager::callAsync(std::move(fn));
}

bool UsbSession::pause(int nominalMilliseconds)
{
    const auto* access = m_usbAccess.load();
    const int ms = access != nullptr ? access->getTiming().scaled(nominalMilliseconds) : nominalMilliseconds;
    std::unique_lock<std::mutex> lock(m_waitMutex);
    // wait_for() returns the predicate's value, true when cancelled, hence the negation. A wake-up
    // without a cancel goes on waiting for the rest of the time.
    return !m_waitChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return shouldCancel(); });
}
