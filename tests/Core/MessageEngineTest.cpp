/*
 * Checks how broadcasts travel from a caller through the engine's listener list to the listeners,
 * and what happens when that list changes during a delivery. The fixture owns the engine for one
 * test; its tests register listeners local to the test body, broadcast, and then run the message
 * loop, since an asynchronous message is delivered only there. The listeners die with the body,
 * before the fixture tears the engine down with one more run of the loop, so a test takes its
 * listeners out again before it ends.
 */
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "common/Core/Utilities.h"
#include "tests/Core/MessageTestSupport.h"

using vxtest::RecordingListener;

namespace
{
class MessageEngineTest : public testing::Test
{
protected:
    void broadcast(int id, int param2 = 0)
    {
        m_scope.engine.broadcastMessage(new ApplicationMessage(id, param2), nullptr);
    }

    // Declared before the reference below, because members are initialised in declaration order
    // and engine is bound through this one.
    vxtest::ScopedMessageEngine m_scope;
    MessageEngine& engine = m_scope.engine;
};
} // namespace

TEST_F(MessageEngineTest, BroadcastsReachEveryListenerInRegistrationOrderAndDuplicatesTwice)
{
    std::vector<juce::String> order;
    RecordingListener a, b;
    a.onMessage = [&order](int id) { order.push_back("a" + juce::String(id)); };
    b.onMessage = [&order](int id) { order.push_back("b" + juce::String(id)); };
    engine.addListener(&a);
    engine.addListener(&b);
    engine.addListener(&a);

    broadcast(MessageDataChanged);
    broadcast(MessageFileSaved);
    EXPECT_TRUE(order.empty()) << "delivery waits for the message loop";
    vxtest::pumpPostedMessages();

    // The numbers are message ids: MessageDataChanged is 1 and MessageFileSaved is 8. Two messages
    // times three entries give six calls, with a called once for each of its two entries.
    EXPECT_EQ(order, (std::vector<juce::String>{"a1", "b1", "a1", "a8", "b8", "a8"}));

    // One call takes out one entry, so the next broadcast adds two calls to the six, and the third
    // removal of a finds nothing.
    EXPECT_TRUE(engine.removeListener(&a));
    broadcast(MessageDataChanged);
    vxtest::pumpPostedMessages();
    EXPECT_EQ(order.size(), 8u) << "one of the two entries of a stays";
    EXPECT_TRUE(engine.removeListener(&a));
    EXPECT_FALSE(engine.removeListener(&a));
    EXPECT_TRUE(engine.removeListener(&b));
}

TEST_F(MessageEngineTest, ListenersRemovedOrDeletedDuringDeliveryGetNothingMoreAndTheRestGetIt)
{
    RecordingListener first, selfRemoving, last;
    auto doomed = std::make_unique<RecordingListener>();
    auto* doomedRaw = doomed.get();
    RecordingListener added;

    // selfRemoving unregisters itself and deletes "doomed", which stands after it
    // and unregisters in its destructor, and registers "added".
    struct Unregistering : RecordingListener
    {
        // A local struct has no access to the fixture's engine member, so the destructor goes
        // through the singleton.
        ~Unregistering() override { CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(this); }
    };
    auto victim = std::make_unique<Unregistering>();
    selfRemoving.onMessage = [&](int)
    {
        engine.removeListener(&selfRemoving);
        // victim is registered right after selfRemoving and dies before its turn; a delivery that
        // walked a plain copy of the list would call a deleted object.
        victim.reset();
        engine.addListener(&added);
    };

    engine.addListener(&first);
    engine.addListener(&selfRemoving);
    engine.addListener(victim.get());
    engine.addListener(doomedRaw);
    engine.addListener(&last);

    broadcast(MessageBankMemoryWindowClosed);
    vxtest::pumpPostedMessages();

    EXPECT_EQ(first.ids, std::vector<int>{12});
    EXPECT_EQ(selfRemoving.ids, std::vector<int>{12});
    EXPECT_EQ(doomedRaw->ids, std::vector<int>{12});
    EXPECT_EQ(last.ids, std::vector<int>{12});
    EXPECT_TRUE(added.ids.empty()) << "a listener added during a delivery gets the next message";

    broadcast(MessageDataChanged);
    vxtest::pumpPostedMessages();
    EXPECT_EQ(selfRemoving.ids.size(), 1u);
    EXPECT_EQ(added.ids, std::vector<int>{1});
    EXPECT_EQ(last.ids, (std::vector<int>{12, 1}));

    for (auto* listener : std::initializer_list<juce::MessageListener*>{&first, doomedRaw, &last, &added})
        EXPECT_TRUE(engine.removeListener(listener));
    EXPECT_EQ(engine.getNumListeners(), 0);
}

TEST_F(MessageEngineTest, AListenerRemovingAnEarlierOneDoesNotSkipTheNext)
{
    RecordingListener a, b, c;
    // With a, b and c at 0, 1 and 2, removing a while b is called moves c to 1; a loop that simply
    // went on to 2 would miss c.
    b.onMessage = [&](int) { engine.removeListener(&a); };
    engine.addListener(&a);
    engine.addListener(&b);
    engine.addListener(&c);
    broadcast(MessageDataChanged);
    vxtest::pumpPostedMessages();
    EXPECT_EQ(a.ids.size(), 1u);
    EXPECT_EQ(b.ids.size(), 1u);
    EXPECT_EQ(c.ids.size(), 1u);
    engine.removeListener(&b);
    engine.removeListener(&c);
}

TEST_F(MessageEngineTest, AWorkerThreadPostArrivesOnTheMessageThread)
{
    RecordingListener listener;
    engine.addListener(&listener);
    std::thread worker(
        [this]
        {
            broadcast(MessageSamplePlayerStopped);
            broadcast(MessageDeviceChanged, 1);
        });
    worker.join();
    ASSERT_TRUE(vxtest::pumpUntil([&listener] { return listener.ids.size() == 2; }));
    EXPECT_EQ(listener.ids, (std::vector<int>{22, 28}));
    EXPECT_EQ(listener.onMessageThread, (std::vector<bool>{true, true}));
    engine.removeListener(&listener);
}

TEST_F(MessageEngineTest, ForeignMessagesAreIgnoredAndTargetedOnesReachOnlyTheirTarget)
{
    RecordingListener a, b;
    engine.addListener(&a);
    engine.addListener(&b);

    // Posted to the engine itself instead of broadcast, so neither message may be passed on, not
    // even the one that is an ApplicationMessage.
    engine.postMessage(new ApplicationMessage(MessageDataChanged));
    engine.postMessage(new juce::Message());
    engine.sendMessageToListener(&b, new ApplicationMessage(MessageUsbSessionEvent, 3), nullptr);
    vxtest::pumpPostedMessages();
    EXPECT_TRUE(a.ids.empty());
    EXPECT_EQ(b.ids, std::vector<int>{29});

    engine.broadcastMessageSync(new ApplicationMessage(MessageFileSaved), nullptr);
    EXPECT_EQ(a.ids, std::vector<int>{8}) << "synchronous: delivered before the call returns";
    engine.sendMessageToListenerSync(&a, new ApplicationMessage(MessageAboutFocus), nullptr);
    EXPECT_EQ(a.ids, (std::vector<int>{8, 4808}));
    engine.removeListener(&a);
    engine.removeListener(&b);
}

TEST_F(MessageEngineTest, MessagesCarryTheirOwnFile)
{
    struct FileListener : juce::MessageListener
    {
        void handleMessage(const juce::Message& message) override
        {
            // A message of another type or without a file adds nothing, which is how the change
            // message at the end leaves the list at three files.
            if (const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message))
                if (const auto* file = appMessage->getFile())
                    files.add(*file);
        }
        juce::Array<juce::File> files;
    } listener;
    engine.addListener(&listener);
    const juce::File one("/tmp/one.vxgbx_bank"), two("/tmp/two.vxgbx_bank");
    broadcastMessage(new ApplicationMessage(MessageOpenDocument, one), nullptr);
    // Both messages wait in the queue together, so a file kept in one shared place would show up
    // as two in both.
    broadcastMessage(new ApplicationMessage(MessageOpenDocument, two), nullptr);
    broadcastMessage(new ApplicationMessage(MessageItemDropped, 5, two), nullptr);
    broadcastChangeMessage(nullptr);
    vxtest::pumpPostedMessages();
    EXPECT_EQ(listener.files, juce::Array<juce::File>({one, two, two}));
    engine.removeListener(&listener);
}

TEST(MessageEngineAbsent, TheFreeFunctionsDeliverNothingWithoutTheEngine)
{
    // A plain TEST has no fixture to create the engine; the check makes sure that no earlier test
    // left one.
    ASSERT_EQ(CTBXSingleton<MessageEngine>::sm_pInstance, nullptr);
    broadcastMessage(new ApplicationMessage(MessageDataChanged), nullptr);
    broadcastChangeMessage(nullptr);
    vxtest::pumpPostedMessages();
}
