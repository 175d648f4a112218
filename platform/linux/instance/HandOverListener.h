#pragma once

#include <functional>
#include <juce_core/juce_core.h>
#include <memory>
#include <mutex>
#include <thread>

/** The running editor's end of the hand-over: a local socket in a folder of
    the user's alone (its path of any length), on which a later launch of the
    same user passes the files it was given. Connections are taken on a
    thread of the listener's own; each connection's paths go to the receiver
    on that thread together with an answer, which the receiver gives on any
    thread once it knows whether the editor opens them. The sender learns by one reply byte that they were
    taken; a refusal, no answer within kAnswerTimeoutMs, or the listener
    stopping closes the connection without it, so that the launch can try
    again or become the editor itself.

    A connection is read up to kMaxBytes and for at most kReadTimeoutMs, and
    only from a peer of the same user; it may name at most kMaxPaths paths.
    Anything else is dropped. */
class HandOverListener
{
public:
    /** Tells whether the files were taken; callable once, from any thread.
        Returns false when the answer came too late (the listener no longer
        waited, and the sender was told nothing was taken): the files must
        then not be opened. */
    using Answer = std::function<bool(bool taken)>;
    using Receiver = std::function<void(const juce::StringArray& paths, Answer answer)>;

    /** Binds the socket (replacing a stale one: the caller holds the instance
        lock) and starts listening. */
    HandOverListener(const juce::File& folder, Receiver receiver);
    /** Stops the thread, closes and removes the socket. */
    ~HandOverListener();
    HandOverListener(const HandOverListener&) = delete;
    HandOverListener& operator=(const HandOverListener&) = delete;

    bool isListening() const { return m_socket >= 0; }
    /** Where the socket is, for the instance lock to record. */
    const juce::File& getSocketFile() const { return m_path; }

    static constexpr const char* kFileName = "vexaGRAINBOX-editor.socket";
    static constexpr int kMaxBytes = 1 << 20;
    static constexpr int kMaxPaths = 1024;
    static constexpr int kReadTimeoutMs = 5000;
    /** Shorter than the time a sender waits for the reply byte. */
    static constexpr int kAnswerTimeoutMs = 8000;

    /** The socket's path in the folder. */
    static juce::File socketFile(const juce::File& folder);
    /** Whether the peer of the connected socket runs as this user. */
    static bool isSameUser(int connection);

private:
    class PendingAnswer;

    void run();
    void serve(int connection);
    /** Hands the paths to the receiver and waits for its answer. */
    bool askReceiver(const juce::StringArray& paths);

    juce::File m_path;
    Receiver m_receiver;
    std::mutex m_pendingMutex;
    std::shared_ptr<PendingAnswer> m_pending;
    bool m_stopping = false;
    int m_socket = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};
