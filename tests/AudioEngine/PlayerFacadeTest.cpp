/*
 * Checks how AudioPlayerManager ties the current sample, the selection, the editor page and the
 * preview file to the players of an AudioEngine. The fixture starts the application's host, whose
 * engine has no device types; tests that need a working device build a second facade over a fake
 * one and let it read the host's current bank. Player messages are posted, so a test pumps the
 * queue before it looks at what its listener recorded. The display check is shared by all facades,
 * and the tests that replace it put the former one back.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "app/Application.h"
#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/Base/ModalRunner.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "tests/AudioEngine/EngineTestSupport.h"
#include "tests/AudioEngine/FakeAudioDevice.h"
#include "tests/Core/MessageTestSupport.h"

namespace
{
// The pointers are borrowed from the running host: SetUp fetches them anew for each test, and they
// must not be used once TearDown has stopped it.
class PlayerFacade : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Application::startHost());
        host = CTBXSingleton<Host>::sm_pInstance;
        facade = host->getAudioPlayerManager();
        ASSERT_NE(facade, nullptr);
        player = facade->getAudioEngine()->getSamplePlayer();
        EXPECT_TRUE(facade->getAudioEngine()->getDeviceTypeNames().isEmpty()); // VXGBX_NO_AUDIO
    }
    void TearDown() override { Application::stopHost(); }

    // Returns a reference into the current bank, so assigning to it changes the bank itself.
    SampleData& sample(int n) { return *host->getDataCenter()->getCurrentBank()->getSampleData(n); }

    void putSample(int n, bool reverse)
    {
        // The positions 10 and 900 that the tests expect are the start and end points set here.
        sample(n) = vxtest::makeSample({std::vector<float>(1000, 0.5f)}, 48000, 10, 900, false, reverse);
    }

    Host* host = nullptr;
    AudioPlayerManager* facade = nullptr;
    SamplePlayer* player = nullptr;
};
} // namespace

// The position goes to the low end of the range, or to the high end when the sample is reversed.
// The range is the selection, 100 to 200, only when there is one and the preference is on;
// otherwise it is the sample's own 10 to 900.
TEST_F(PlayerFacade, TheCurrentSampleAndItsRewind)
{
    struct Case
    {
        const char* what;
        bool reverse;
        bool playSelectionPreference;
        bool selected;
        int position;
    };
    const Case cases[] = {
        {"start point", false, true, false, 10},
        {"end point when reversed", true, true, false, 900},
        {"selection start", false, true, true, 100},
        {"selection end when reversed", true, true, true, 200},
        {"selection ignored without the preference", false, false, true, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        putSample(3, c.reverse);
        // The preference and the selection are in place before the sample is made current, and the
        // position is read right after that with no explicit rewind.
        CTBXSingleton<PreferencesData>::sm_pInstance->m_audioPlaySelection = c.playSelectionPreference;
        host->setSampleSelectedStatus(c.selected ? WaveSelectedStatus(100, 200, true) : WaveSelectedStatus());
        facade->setCurrentSampleNumber(3);
        EXPECT_EQ(facade->getCurrentSampleNumber(), 3);
        EXPECT_EQ(facade->getSampleCurrentPosition(), c.position);
    }
    // A number outside the bank is ignored, and the sample chosen before it, 3, stays current.
    for (const int outside : {36, -1})
    {
        facade->setCurrentSampleNumber(outside);
        EXPECT_EQ(facade->getCurrentSampleNumber(), 3);
    }
}

// A play needs a check that answers true at the moment of the call. It is refused before a check
// is installed, accepted while the editor shows and refused again once it does not. The single
// started message at the end shows that the refused plays posted none.
TEST_F(PlayerFacade, PlayIsGatedByThePageAndTheEditor)
{
    vxtest::RecordingListener listener;
    CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&listener);
    putSample(0, false);
    facade->setCurrentSampleNumber(0);
    player->prepareToStart(48000.0, 512); // as a device start does
    facade->playSample();                 // no sample page with its editor in this run
    EXPECT_FALSE(facade->isSamplePlaying());

    bool showing = true;
    // The lambda reads the variable by reference, so setting it to false below changes the answer
    // without a new check.
    facade->setSampleEditorShowingCheck([&showing] { return showing; });
    facade->playSample();
    EXPECT_TRUE(facade->isSamplePlaying());
    facade->stopSample();
    EXPECT_FALSE(facade->isSamplePlaying());
    EXPECT_EQ(facade->getSampleCurrentPosition(), 10);
    showing = false;
    facade->playSample();
    EXPECT_FALSE(facade->isSamplePlaying());
    vxtest::pumpPostedMessages();
    EXPECT_EQ(listener.count(MessageSamplePlayerStarted), 1);
    EXPECT_EQ(listener.count(MessageSamplePlayerStopped), 1);
    // The listener is a local object, so it has to be removed before it goes out of scope.
    CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(&listener);
}

// Unlike the test above, this one never prepares the player by hand, so the sample play is refused
// although the editor counts as showing.
TEST_F(PlayerFacade, WithoutADeviceNothingShowsAsPlaying)
{
    vxtest::RecordingListener listener;
    CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&listener);
    putSample(0, false);
    facade->setCurrentSampleNumber(0);
    facade->setSampleEditorShowingCheck([] { return true; });
    facade->playSample();
    EXPECT_FALSE(facade->isSamplePlaying());
    facade->playPreview();
    EXPECT_FALSE(facade->isPreviewPlaying());
    vxtest::pumpPostedMessages();
    EXPECT_EQ(listener.count(MessageSamplePlayerStarted), 0);
    EXPECT_EQ(listener.count(MessagePreviewPlayerStarted), 0);
    CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(&listener);
}

// Losing the device in the middle of a play must end that play and refuse the next one, and a
// device that opens again must make playing possible without a new facade.
TEST_F(PlayerFacade, ADeviceThatCannotReopenStopsThePlayAndRefusesTheNext)
{
    vxtest::RecordingListener listener;
    CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&listener);
    putSample(0, false);
    // Declared before the facade, so that the preferences outlive the engine that is given their
    // address.
    AudioPreferences prefs;
    AudioPlayerManager own(
        std::make_unique<AudioEngine>(vxtest::fakeTypes({{"ALSA", {vxtest::FakeDeviceSpec()}}}), &prefs));
    own.setSampleEditorShowingCheck([] { return true; });
    // Reads the bank of the running host, so sample 0 is the one putSample filled.
    own.setCurrentBankSource([] { return getCurrentBankData(); });
    own.setCurrentSampleNumber(0);
    auto& engine = *own.getAudioEngine();
    ASSERT_EQ(engine.start(), "");
    own.playSample();
    ASSERT_TRUE(own.isSamplePlaying());

    // No spec bears this name, so the fake type has no device to make for it.
    EXPECT_EQ(engine.changeDeviceName("Unplugged"), "Error_AudioFailedToCreateAudioDevice");
    EXPECT_FALSE(own.isSamplePlaying());
    own.playSample();
    EXPECT_FALSE(own.isSamplePlaying());
    vxtest::pumpPostedMessages();
    std::vector<int> playerMessages;
    // Other messages are left out by their ids, which relies on the player ids lying between these
    // two. Comparing the whole list checks the order as well: one start, one stop and nothing from
    // the refused play.
    for (const int id : listener.ids)
        if (id >= MessageSamplePlayerStarted && id <= MessagePreviewPlayerStopped)
            playerMessages.push_back(id);
    EXPECT_EQ(playerMessages, (std::vector<int>{MessageSamplePlayerStarted, MessageSamplePlayerStopped}));

    // This is the default name in FakeDeviceSpec, so the device can be made again.
    EXPECT_EQ(engine.changeDeviceName("Fake Out"), "");
    own.playSample();
    EXPECT_TRUE(own.isSamplePlaying());
    own.stopSample();
    CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(&listener);
}

// Playing the selection needs both the flag and a selection. Clearing the selection in the host
// turns it off with no further call to the facade, and clearing the flag turns it off while a
// selection exists.
TEST_F(PlayerFacade, TheSelectionFollowsThePlaySelectionFlag)
{
    host->setSampleSelectedStatus(WaveSelectedStatus(100, 200, true));
    facade->setPlaySelection(true);
    EXPECT_TRUE(player->isPlaySelected());
    host->setSampleSelectedStatus(WaveSelectedStatus());
    EXPECT_FALSE(player->isPlaySelected());
    host->setSampleSelectedStatus(WaveSelectedStatus(100, 200, true));
    facade->setPlaySelection(false);
    EXPECT_FALSE(player->isPlaySelected());
}

// The factory is an empty function and no bank source is set, so each of these calls has to cope
// with having neither a sample nor a device.
TEST(PlayerFacadeAlone, ToleratesAMissingBankAndNoDevice)
{
    AudioPlayerManager facade(std::make_unique<AudioEngine>(AudioEngine::DeviceTypeFactory()));
    facade.setCurrentSampleNumber(5);
    facade.sampleChanged(5);
    facade.sampleParameterChanged(5);
    facade.rewindSample();
    facade.stopSample();
    facade.playSample();
    facade.waveSelectedRangeChanged();
    facade.setCurrentPreviewFile(juce::File("/nonexistent/file.wav"));
    facade.playPreview();
    EXPECT_FALSE(facade.isSamplePlaying());
    EXPECT_FALSE(facade.isPreviewPlaying());
    EXPECT_EQ(facade.getAudioEngine()->start(), "Error_AudioNotFoundDeviceType");
}

namespace
{
/** Records the boxes it is asked to show and answers 1. */
class BoxRecorder : public ModalRunner
{
public:
    // Keeps a copy and answers at once, so the code that asked goes on without a user.
    int runBox(const ModalBox& box) override
    {
        boxes.push_back(box);
        return 1;
    }
    juce::File runChooser(const ModalChooser&) override { return {}; }
    int runProgress(const ModalProgress&) override { return 0; }
    std::vector<ModalBox> boxes;
};
} // namespace

// The start fails in both rounds, since the factory yields an empty list; the display check alone
// decides whether a box appears.
TEST(PlayerFacadeAlone, AFailedStartShowsItsKeyOnlyWithADisplay)
{
    BoxRecorder recorder;
    // Declared after the recorder, so it is destroyed first and the recorder outlives its
    // installation.
    ScopedModalRunner install(&recorder);
    const auto savedCheck = AudioPlayerManager::displayCheck();
    for (const bool display : {true, false})
    {
        recorder.boxes.clear();
        // displayCheck returns a reference to a shared function, so this assignment reaches
        // facades made later too, until the saved one is restored.
        AudioPlayerManager::displayCheck() = [display] { return display; };
        AudioPreferences prefs;
        AudioPlayerManager facade(std::make_unique<AudioEngine>(
            []
            {
                AudioEngine::DeviceTypeList none;
                return none;
            },
            &prefs));
        facade.setupAudioDevice(false);
        ASSERT_EQ(recorder.boxes.size(), display ? 1u : 0u);
        if (display)
        {
            EXPECT_EQ(recorder.boxes[0].key, "Error_AudioNotFoundDeviceType");
            EXPECT_EQ(recorder.boxes[0].icon, juce::AlertWindow::WarningIcon);
            EXPECT_EQ(recorder.boxes[0].buttons, ModalBox::Buttons::ok);
        }
        // The failed start must leave no settings behind in the preferences.
        EXPECT_EQ(prefs.createXml()->getNumChildElements(), 0);
    }
    AudioPlayerManager::displayCheck() = savedCheck;
}

TEST_F(PlayerFacade, AFailedStartSaysWhatTheDeviceSaidAndWhereToChooseAnother)
{
    BoxRecorder recorder;
    ScopedModalRunner install(&recorder);
    const auto savedCheck = AudioPlayerManager::displayCheck();
    AudioPlayerManager::displayCheck() = [] { return true; };
    const auto hint = getLocalizedString("Error_AudioChooseAnotherDevice");
    // Getting the key back counts as a missing string. Without this check the comparisons below
    // could pass on the bare key.
    ASSERT_NE(hint, "Error_AudioChooseAnotherDevice") << "the hint is in the string table";
    // Makes a factory with one device that fails in one of two ways: open returns the given text,
    // or open succeeds and the rate then reads 0.
    const auto failing = [](const juce::String& openError, bool zeroRate)
    {
        vxtest::FakeDeviceSpec spec;
        spec.openError = openError;
        spec.reportsZeroRate = zeroRate;
        return vxtest::fakeTypes({{"ALSA", {spec}}});
    };
    struct Case
    {
        const char* what;
        AudioEngine::DeviceTypeFactory types;
        const char* key;
        juce::String detail;
    };
    // The expected detail is the device's own text, a line break and the hint. Where the device
    // said nothing it is the hint alone, with no leading break.
    const Case cases[] = {
        {"the device refuses to open",
         failing("Couldn't open audio device \"hw:0,0\": Device or resource busy", false),
         "Error_AudioFailedToOpenAudioDevice",
         "Couldn't open audio device \"hw:0,0\": Device or resource busy\n" + hint},
        {"the device opens without a rate", failing({}, true), "Error_AudioFailedToOpenAudioDevice", hint},
        {"no driver type", [] { return AudioEngine::DeviceTypeList(); }, "Error_AudioNotFoundDeviceType",
         hint},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        recorder.boxes.clear();
        AudioPreferences prefs;
        AudioPlayerManager own(std::make_unique<AudioEngine>(c.types, &prefs));
        own.setupAudioDevice(false);
        ASSERT_EQ(recorder.boxes.size(), 1u) << "one box";
        EXPECT_EQ(recorder.boxes[0].key, c.key);
        EXPECT_EQ(recorder.boxes[0].message, getLocalizedString(c.key));
        EXPECT_EQ(recorder.boxes[0].detail1, c.detail);
        EXPECT_TRUE(recorder.boxes[0].detail2.isEmpty());
        EXPECT_EQ(recorder.boxes[0].buttons, ModalBox::Buttons::ok);
    }
    AudioPlayerManager::displayCheck() = savedCheck;
}

namespace
{
/** A short tone file for the preview player. */
juce::File writePreviewTone(const juce::File& file)
{
    // At 48000 Hz, 2400 frames last 50 ms, so a play soon reaches its end. The level is constant,
    // which makes every frame non-zero.
    juce::AudioBuffer<float> tone(1, 2400);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.25f);
    // An output stream on an existing file would append to it, so a file left by an earlier run is
    // removed first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), 48000.0, 1, 16, {}, 0));
    if (writer != nullptr)
    {
        // The writer owns the stream once it exists, so the release comes only after the check; if
        // no writer was made, the unique pointer still frees the stream.
        stream.release();
        writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    }
    return file;
}
} // namespace

// Idle, the facade runs no timer; a play starts it, and it stops only after
// the stop the player reached at its end (or was given) has been sent.
TEST_F(PlayerFacade, TheEndStopTimerRunsOnlyFromAPlayUntilItsStopIsSent)
{
    EXPECT_FALSE(facade->isWatchingEndStops()) << "the Host's facade, idle";
    facade->setSampleEditorShowingCheck([] { return true; });
    putSample(0, false);
    facade->setCurrentSampleNumber(0);
    facade->playSample(); // no device: nothing plays
    EXPECT_FALSE(facade->isWatchingEndStops()) << "no device";

    vxtest::RecordingListener listener;
    CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&listener);
    const auto tone = writePreviewTone(
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("facade-preview.wav"));
    AudioPreferences prefs;
    AudioPlayerManager own(
        std::make_unique<AudioEngine>(vxtest::fakeTypes({{"ALSA", {vxtest::FakeDeviceSpec()}}}), &prefs));
    own.setSampleEditorShowingCheck([] { return true; });
    own.setCurrentBankSource([] { return getCurrentBankData(); });
    own.setCurrentSampleNumber(0);
    auto& engine = *own.getAudioEngine();
    ASSERT_EQ(engine.start(), "");
    auto* device = dynamic_cast<vxtest::FakeAudioDevice*>(engine.getDevice());
    ASSERT_NE(device, nullptr);
    own.setCurrentPreviewFile(tone);
    EXPECT_FALSE(own.isWatchingEndStops()) << "a device alone";

    struct Case
    {
        const char* what;
        std::function<void()> play;
        std::function<bool()> playing;
        std::function<void()> stopByHand; // empty: the play runs to its end
        int stoppedId;
    };
    // Each player is run once to its natural end and once with a stop by hand, and both ways must
    // lead to the same single message.
    const Case cases[] = {
        {"sample to its end",
         [&] { own.playSample(); },
         [&] { return own.isSamplePlaying(); },
         {},
         MessageSamplePlayerStopped},
        {"sample stopped", [&] { own.playSample(); }, [&] { return own.isSamplePlaying(); },
         [&] { own.stopSample(); }, MessageSamplePlayerStopped},
        {"preview to its end",
         [&] { own.playPreview(); },
         [&] { return own.isPreviewPlaying(); },
         {},
         MessagePreviewPlayerStopped},
        {"preview stopped", [&] { own.playPreview(); }, [&] { return own.isPreviewPlaying(); },
         [&] { own.stopPreview(); }, MessagePreviewPlayerStopped},
    };
    // The channels start empty; render gives them their length.
    std::vector<std::vector<float>> out(2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Messages left from the previous case are delivered first and then dropped, so the count
        // below covers this case alone.
        vxtest::pumpPostedMessages();
        listener.ids.clear();
        c.play();
        ASSERT_TRUE(c.playing());
        EXPECT_TRUE(own.isWatchingEndStops());
        // The tick is called by hand rather than awaited. While the player runs, it must leave the
        // timer on.
        own.timerCallback();
        EXPECT_TRUE(own.isWatchingEndStops()) << "playing";
        if (c.stopByHand)
            c.stopByHand();
        // The limit keeps a play that never ends from hanging the test; it fails the assertion
        // below instead. If a stop by hand has already taken effect, nothing is rendered.
        for (int block = 0; block < 100000 && c.playing(); ++block)
            device->render(out, 512);
        ASSERT_FALSE(c.playing());
        EXPECT_TRUE(own.isWatchingEndStops()) << "no tick since the stop";
        // After two ticks the timer must be off, and the count below checks that they sent the
        // stop once, not twice.
        own.timerCallback();
        own.timerCallback();
        EXPECT_FALSE(own.isWatchingEndStops());
        vxtest::pumpPostedMessages();
        EXPECT_EQ(listener.count(c.stoppedId), 1) << "one stop, sent";
    }
    engine.stop();
    CTBXSingleton<MessageEngine>::sm_pInstance->removeListener(&listener);
    tone.deleteFile();
}
