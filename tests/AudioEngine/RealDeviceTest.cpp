#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "tests/AudioEngine/EngineTestSupport.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/StartedProcess.h"

namespace
{
bool anyDevice(AudioEngine& engine)
{
    for (int i = 0; i < engine.getDeviceTypeNames().size(); ++i)
        if (!engine.getDeviceNames(i).isEmpty())
            return true;
    return false;
}
} // namespace

// On a machine without a sound card or a JACK server, as CI is.
TEST(RealDevices, WithoutAnyDeviceTheStartFailsAndWritesNothing)
{
    AudioPreferences prefs;
    AudioEngine engine(AudioEngine::createDefaultDeviceTypes, &prefs);
    EXPECT_EQ(engine.getDeviceTypeNames(), juce::StringArray("ALSA", "JACK"));
    if (anyDevice(engine))
        GTEST_SKIP() << "this machine has an audio output";
    EXPECT_EQ(engine.start(), "Error_AudioFailedToCreateAudioDevice");
    EXPECT_EQ(engine.getDevice(), nullptr);
    EXPECT_EQ(prefs.createXml()->getNumChildElements(), 0);
}

// A JACK server with its dummy driver: the sample player plays to its end.
TEST(RealDevices, ASamplePlaysToItsEndThroughAJackServer)
{
    if (!juce::File("/usr/bin/jackd").existsAsFile())
        GTEST_SKIP() << "jackd is not installed";
    // A server of the test's own name, so that no other JACK server on the
    // machine (another test run, a user's) is met or disturbed.
    const auto serverName = "vxgbx-test-" + juce::String(static_cast<int>(getpid()));
    setenv("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);
    // At the end the server is asked to end (SIGTERM), so that it removes its
    // shared memory: a killed one leaves it behind, and enough of those keep
    // later servers from starting. It is killed only when it has not ended
    // within a few seconds.
    vxtest::StartedProcess jackd;
    ASSERT_TRUE(jackd.start(
        {"/usr/bin/jackd", "--no-realtime", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "256"}));

    // The server is ready once a client sees its ports.
    const bool ready = vxtest::pumpUntil(
        [&]
        {
            auto types = AudioEngine::createDefaultDeviceTypes();
            types.back()->scanForDevices();
            return !types.back()->getDeviceNames(false).isEmpty();
        },
        60000);
    ASSERT_TRUE(ready) << "the JACK server did not come up";

    vxtest::ScopedMessageEngine messages;
    vxtest::RecordingListener listener;
    messages.engine.addListener(&listener);
    {
        AudioPreferences prefs;
        prefs.setDeviceType(false, "JACK");
        auto engine = std::make_unique<AudioEngine>(AudioEngine::createDefaultDeviceTypes, &prefs);
        auto* engineView = engine.get();
        AudioPlayerManager facade(std::move(engine));
        facade.setSampleEditorShowingCheck([] { return true; });
        ASSERT_EQ(engineView->start(), "");
        EXPECT_EQ(prefs.getDeviceType(), "JACK");
        EXPECT_EQ(prefs.getSampleRate(), 48000.0);
        // Patchbays list the editor's client by the editor's name.
        juce::String listed;
        vxtest::StartedProcess::run({"/usr/bin/jack_lsp"}, 60000, &listed);
        const auto ports = juce::StringArray::fromLines(listed);
        EXPECT_TRUE(std::any_of(ports.begin(), ports.end(),
                                [](const juce::String& port)
                                { return port.startsWith("vexaGRAINBOX Editor:"); }))
            << ports.joinIntoString("\n");
        auto* player = engineView->getSamplePlayer();
        // Not looped: the quarter second plays once.
        player->setCurrentPosition(0);
        auto once = vxtest::makeSample({std::vector<float>(12001, 0.1f)}, 48000, 0, 12000);
        player->setSampleData(once);
        facade.playSample();
        EXPECT_TRUE(
            vxtest::pumpUntil([&] { return listener.count(MessageSamplePlayerStopped) == 1; }, 60000));
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(listener.count(MessageSamplePlayerStarted), 1);
        engineView->stop();
    }
    messages.engine.removeListener(&listener);
}
