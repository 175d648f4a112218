#pragma once

#include <functional>
#include <juce_core/juce_core.h>
#include <thread>

/** The running editor's end of the hand-over: a local socket in the instance
    folder on which a later launch of the same user passes the files it was
    given. Connections are taken on a thread of the listener's own; each
    connection's paths go to the receiver on that thread, and the sender
    learns by one reply byte that they were taken.

    A connection is read up to kMaxBytes and for at most kReadTimeoutMs, and
    only from a peer of the same user; anything else is dropped. */
class HandOverListener
{
public:
    using Receiver = std::function<void(const juce::StringArray& paths)>;

    /** Binds the socket (replacing a stale one: the caller holds the instance
        lock) and starts listening. */
    HandOverListener(const juce::File& folder, Receiver receiver);
    /** Stops the thread, closes and removes the socket. */
    ~HandOverListener();
    HandOverListener(const HandOverListener&) = delete;
    HandOverListener& operator=(const HandOverListener&) = delete;

    bool isListening() const { return m_socket >= 0; }

    static constexpr const char* kFileName = "vexaGRAINBOX-editor.socket";
    static constexpr int kMaxBytes = 1 << 20;
    static constexpr int kReadTimeoutMs = 5000;

    /** The socket's path in the folder. */
    static juce::File socketFile(const juce::File& folder);

private:
    void run();
    void serve(int connection);

    juce::File m_path;
    Receiver m_receiver;
    int m_socket = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};
