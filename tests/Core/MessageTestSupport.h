#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <juce_events/juce_events.h>
#include <optional>
#include <vector>

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "tests/support/ScopedEnvironment.h"

namespace vxtest
{
/** Runs the message loop until the condition holds or the time is up; returns
    the condition. The default is for waits that must succeed: only a hang reaches it. */
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 120000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

/** Runs the message loop until every message posted so far has been delivered. */
inline void pumpPostedMessages()
{
    struct Marker : juce::CallbackMessage
    {
        explicit Marker(bool& flag) : done(flag) {}
        void messageCallback() override { done = true; }
        bool& done;
    };
    bool done = false;
    (new Marker(done))->post();
    pumpUntil([&done] { return done; });
}

/** Creates the message engine for its lifetime. */
struct ScopedMessageEngine
{
    ScopedMessageEngine() : engine(*CTBXSingleton<MessageEngine>::CreateInstance()) {}
    ~ScopedMessageEngine()
    {
        pumpPostedMessages();
        CTBXSingleton<MessageEngine>::DestroyInstance();
    }
    MessageEngine& engine;
};

/** Records the ids of the application messages it is handed, and where. */
class RecordingListener : public juce::MessageListener
{
public:
    std::function<void(int id)> onMessage;

    void handleMessage(const juce::Message& message) override
    {
        const int id = ApplicationMessage::idOf(message);
        ids.push_back(id);
        onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
        if (onMessage)
            onMessage(id);
    }

    int count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }

    std::vector<int> ids;
    std::vector<bool> onMessageThread;
};

/** For fixtures that record the application messages: the recorder, and the
    ids it was handed since the last look. */
struct MessageRecording
{
    /** Delivers what was posted; the message ids seen since the last call. */
    std::vector<int> takeMessages()
    {
        pumpPostedMessages();
        auto ids = messages.ids;
        messages.ids.clear();
        return ids;
    }

    static bool contains(const std::vector<int>& ids, int id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    RecordingListener messages;
};

} // namespace vxtest
