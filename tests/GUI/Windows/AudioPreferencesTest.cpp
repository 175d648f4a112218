// The audio device page against fake device types, and against the real ALSA
// type (which on a machine without a sound card finds nothing).

#include <gtest/gtest.h>
#include <memory>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Windows/AudioPreferencesComponent.h"
#include "tests/AudioEngine/FakeAudioDevice.h"
#include "tests/GUI/Windows/WindowsFixture.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/ScriptedModalRunner.h"

namespace
{
// Each test builds an engine from fake device specs, opens a page on it and compares the lists
// with what the engine, the settings and the open log say.
class AudioPreferencesTest : public vxtest::WindowsFixture
{
protected:
    /** An engine over one fake type "Fake" with the given devices, recording
        into the preferences' audio settings. */
    AudioEngine& makeEngine(std::vector<vxtest::FakeDeviceSpec> devices)
    {
        // Replaces any earlier engine, so references to that one and pages built on it must be
        // gone or unused by then.
        engine = std::make_unique<AudioEngine>(vxtest::fakeTypes({{"Fake", std::move(devices)}}, &log),
                                               settings());
        return *engine;
    }

    /** The engine with the named device open. */
    AudioEngine& openDevice(std::vector<vxtest::FakeDeviceSpec> devices, const juce::String& name)
    {
        auto& e = makeEngine(std::move(devices));
        // The engine returns an error text, and an empty one means success. These are EXPECT
        // checks because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(e.changeDeviceType("Fake").isEmpty());
        EXPECT_TRUE(e.changeDeviceName(name).isEmpty());
        EXPECT_NE(e.getDevice(), nullptr);
        return e;
    }

    AudioPreferences* settings() const { return preferences->getAudioPreferences(); }

    static juce::StringArray itemsOf(const juce::ComboBox& list)
    {
        juce::StringArray items;
        for (int i = 0; i < list.getNumItems(); ++i)
            items.add(list.getItemText(i));
        return items;
    }

    // Picks an item by its text as a user would. The synchronous notification runs the page's
    // handler before this returns, so callers can check the outcome at once. A missing text ends
    // only this helper, not the calling test.
    static void choose(juce::ComboBox& list, const juce::String& text)
    {
        const int index = itemsOf(list).indexOf(text);
        ASSERT_GE(index, 0) << text;
        list.setSelectedItemIndex(index, juce::sendNotificationSync);
    }

    static vxtest::FakeDeviceSpec device(const juce::String& name,
                                         juce::Array<double> rates = {44100.0, 48000.0})
    {
        vxtest::FakeDeviceSpec spec;
        spec.name = name;
        spec.rates = rates;
        return spec;
    }

    // Declared before the engine so that it is destroyed after it; the fake types keep a pointer
    // to this log.
    vxtest::FakeOpenLog log;
    std::unique_ptr<AudioEngine> engine;
};

/** Records the state of the page and of the messages when the box comes. */
class OrderRunner : public vxtest::ScriptedModalRunner
{
public:
    OrderRunner(AudioPreferencesComponent& page, vxtest::RecordingListener& messages)
        : m_page(page), m_messages(messages)
    {
    }

    int runBox(const ModalBox& box) override
    {
        // Delivers messages that were posted but not yet handled, so the count below includes
        // everything sent before the box.
        vxtest::pumpPostedMessages();
        deviceTextAtBox = m_page.getDeviceList().getText();
        preferencesChangedBeforeBox = m_messages.count(MessagePreferencesChanged);
        return ScriptedModalRunner::runBox(box);
    }

    juce::String deviceTextAtBox;
    // Stays -1 if no box ever came, which differs from a box that came before any message.
    int preferencesChangedBeforeBox = -1;

private:
    AudioPreferencesComponent& m_page;
    vxtest::RecordingListener& m_messages;
};
} // namespace

// The 96 kHz rate the device offers must not be listed. The stored rate is set to 44.1 kHz so that
// it differs from the preselected 48 kHz and the two steps can be told apart.
TEST_F(AudioPreferencesTest, RatesUpTo48kAreListedAnd48IsPreselectedBeforeTheStoredRate)
{
    auto& e = openDevice({device("Card", {44100.0, 48000.0, 96000.0})}, "Card");
    ASSERT_TRUE(e.changeSampleRate(44100.0).isEmpty());
    AudioPreferencesComponent page(&e);
    EXPECT_EQ(itemsOf(page.getTypeList()), juce::StringArray("Fake"));
    EXPECT_EQ(itemsOf(page.getDeviceList()), juce::StringArray("---", "Card"));
    EXPECT_EQ(page.getDeviceList().getText(), "Card");
    EXPECT_EQ(itemsOf(page.getRateList()), juce::StringArray("44.1 kHz", "48.0 kHz"));
    EXPECT_EQ(page.getRateList().getText(), "44.1 kHz") << "the stored rate";

    // Run by itself, this refills the lists and selects 48 kHz whatever is stored, so the 44.1 kHz
    // seen above came from a later step in building the page.
    page.updateSampleRateAndBufferSize();
    EXPECT_EQ(page.getRateList().getText(), "48.0 kHz") << "preselected before the stored rate is applied";
    EXPECT_EQ(itemsOf(page.getOutputList()), juce::StringArray("Out 1 / Out 2"));
    EXPECT_EQ(itemsOf(page.getBufferList()), juce::StringArray("64", "128", "256", "512"));
    EXPECT_EQ(page.getBufferList().getText(), "512") << "the device's default size";
}

// Leaving out 96 kHz shifts the positions: "44.1 kHz" is item 0 in the list but rate 1 of the
// device. Using the list index directly would open the device at 96 kHz.
TEST_F(AudioPreferencesTest, ARateIsAppliedByItsPositionWhenAHighRateComesFirst)
{
    auto& e = openDevice({device("Card", {96000.0, 44100.0, 48000.0})}, "Card");
    AudioPreferencesComponent page(&e);
    EXPECT_EQ(itemsOf(page.getRateList()), juce::StringArray("44.1 kHz", "48.0 kHz"));
    EXPECT_EQ(page.getRateList().getText(), "48.0 kHz");

    choose(page.getRateList(), "44.1 kHz");
    // The last entry of the log is the rate the device was really opened with, not just what the
    // page shows.
    EXPECT_EQ(log.opens.back().rate, 44100.0);
    EXPECT_EQ(page.getRateList().getText(), "44.1 kHz");
    choose(page.getRateList(), "48.0 kHz");
    EXPECT_EQ(log.opens.back().rate, 48000.0);
    EXPECT_EQ(settings()->getSampleRate(), 48000.0);
    EXPECT_EQ(page.getRateList().getText(), "48.0 kHz");
    EXPECT_TRUE(contains(takeMessages(), MessagePreferencesChanged));
}

// The "---" item means no output at all. It is stored as an empty device name that is not marked
// as the default device, so the two cases stay distinct.
TEST_F(AudioPreferencesTest, NoDeviceClosesTheOutputAndLeavesTheListsEmpty)
{
    auto& e = openDevice({device("Card")}, "Card");
    AudioPreferencesComponent page(&e);
    // Makes sure the lists were filled first; otherwise the empty lists below would prove nothing.
    ASSERT_GT(page.getRateList().getNumItems(), 0);
    choose(page.getDeviceList(), "---");
    EXPECT_EQ(e.getDevice(), nullptr);
    EXPECT_TRUE(settings()->getDeviceName().isEmpty());
    EXPECT_FALSE(settings()->isDefaultDeviceName());
    EXPECT_EQ(page.getDeviceList().getText(), "---");
    EXPECT_EQ(page.getOutputList().getNumItems(), 0);
    EXPECT_EQ(page.getRateList().getNumItems(), 0);
    EXPECT_EQ(page.getBufferList().getNumItems(), 0);
    EXPECT_TRUE(contains(takeMessages(), MessagePreferencesChanged));
    EXPECT_TRUE(runner.calls().empty()) << "no box";
}

// Fixes the order after a failed open: the page reloads its lists, the preferences message goes
// out, and only then does the warning box appear.
TEST_F(AudioPreferencesTest, AFailingOpenReloadsAnnouncesThenWarns)
{
    auto bad = device("Broken");
    bad.openError = "cannot open";
    auto& e = openDevice({device("Card"), bad}, "Card");
    AudioPreferencesComponent page(&e);
    // Drops the messages from the setup so that the count of 1 below belongs to this choice alone.
    takeMessages();
    {
        OrderRunner order(page, messages);
        choose(page.getDeviceList(), "Broken");
        ASSERT_EQ(order.boxes().size(), 1u);
        EXPECT_EQ(order.boxes()[0].key, "Error_AudioFailedToOpenAudioDevice");
        EXPECT_EQ(order.boxes()[0].icon, juce::AlertWindow::WarningIcon);
        EXPECT_EQ(order.boxes()[0].buttons, ModalBox::Buttons::ok);
        EXPECT_EQ(order.deviceTextAtBox, "Broken") << "the lists were reloaded before the box";
        EXPECT_EQ(order.preferencesChangedBeforeBox, 1) << "message 4 was sent before the box";
    }
    // The name "Broken" stays selected, but with no open device there are no rates or outputs to
    // list.
    EXPECT_EQ(page.getRateList().getNumItems(), 0);
    EXPECT_EQ(page.getOutputList().getNumItems(), 0);
}

// Covers a type with no devices, a stored type that is not among the engine's, and a type chosen
// by hand. The first two pages live in blocks of their own, so they are gone before makeEngine
// replaces the engine they point to.
TEST_F(AudioPreferencesTest, DeviceListsFollowTheTypeAndItsDevices)
{
    // A type without devices: neither names nor "---".
    auto& none = makeEngine({});
    ASSERT_TRUE(none.changeDeviceType("Fake").isEmpty());
    {
        AudioPreferencesComponent page(&none);
        EXPECT_EQ(page.getTypeList().getText(), "Fake");
        EXPECT_EQ(page.getDeviceList().getNumItems(), 0);
    }

    // A stored type the engine does not know selects nothing.
    settings()->setDeviceType(false, "Elsewhere");
    {
        AudioPreferencesComponent page(&none);
        // A JUCE combo box reports id 0 when nothing is selected.
        EXPECT_EQ(page.getTypeList().getSelectedId(), 0);
        EXPECT_EQ(page.getDeviceList().getNumItems(), 0);
    }

    // Choosing a type leaves it without a device until one is chosen.
    auto& two = makeEngine({device("Card"), device("Other")});
    AudioPreferencesComponent page(&two);
    // The settings object is shared with the previous engine and was last given the type
    // "Elsewhere", so the type is chosen explicitly here.
    choose(page.getTypeList(), "Fake");
    EXPECT_EQ(itemsOf(page.getDeviceList()), juce::StringArray("---", "Card", "Other"));
    EXPECT_EQ(page.getDeviceList().getText(), "---");
    EXPECT_EQ(page.getRateList().getNumItems(), 0);
    choose(page.getDeviceList(), "Other");
    EXPECT_EQ(two.getDevice()->getName(), "Other");
    EXPECT_EQ(page.getDeviceList().getText(), "Other");
    EXPECT_TRUE(runner.calls().empty());
}

// With a single size the list must still be filled, selected and visible.
TEST_F(AudioPreferencesTest, ADeviceWithOneBufferSizeGetsOneItem)
{
    auto single = device("Card");
    single.bufferSizes = {256};
    // The fake device's usual default is 512, as the first test shows, which would not be among
    // the sizes {256}.
    single.defaultBufferSize = 256;
    auto& e = openDevice({single}, "Card");
    AudioPreferencesComponent page(&e);
    EXPECT_EQ(itemsOf(page.getBufferList()), juce::StringArray("256"));
    EXPECT_EQ(page.getBufferList().getText(), "256");
    EXPECT_TRUE(page.getBufferList().isVisible());
}

// The button shows only for a device that has a control panel. A panel that returns true has
// changed something, and the page then opens the device again and sends the preferences message.
TEST_F(AudioPreferencesTest, TheControlPanelReopensTheDeviceWhenItChangedSomething)
{
    {
        auto& e = openDevice({device("Card")}, "Card");
        AudioPreferencesComponent page(&e);
        EXPECT_FALSE(page.getControlPanelButton().isVisible());
    }
    auto panel = device("Card");
    panel.hasControlPanel = true;
    panel.controlPanelResult = true;
    auto& e = openDevice({panel}, "Card");
    AudioPreferencesComponent page(&e);
    ASSERT_TRUE(page.getControlPanelButton().isVisible());
    takeMessages();
    // The setup has already logged opens, so the check compares against this count rather than a
    // fixed number.
    const auto opensBefore = log.opens.size();
    page.buttonClicked(&page.getControlPanelButton());
    EXPECT_EQ(log.controlPanelsShown, 1);
    EXPECT_EQ(log.opens.size(), opensBefore + 1) << "reopened";
    EXPECT_TRUE(contains(takeMessages(), MessagePreferencesChanged));
}

TEST_F(AudioPreferencesTest, IsPhotographedWithAFakeDevice)
{
    // Created before the page, so the page is destroyed first and never outlives the look it is
    // drawn with.
    const vxtest::ScopedApplicationLook look;
    auto& e = openDevice({device("Studio Card", {44100.0, 48000.0, 96000.0})}, "Studio Card");
    AudioPreferencesComponent page(&e);
    const auto image = vxtest::renderComponent(page);
    vxtest::saveSnapshot(image, "preferences-audio-fake");
    ASSERT_EQ(image.getWidth(), 400);
    ASSERT_EQ(image.getHeight(), 250);
    // Each label area is 136 x 24 pixels on white; more than 30 differing pixels means that text
    // was drawn there.
    for (const int y : {16, 56, 120, 160, 200})
        EXPECT_GT(vxtest::countInk(image, {8, y, 136, 24}, juce::Colours::white), 30) << "label at " << y;
}

// The outcome must hold on machines with and without a sound card, so the expected device count
// comes from the engine and not from a constant.
TEST_F(AudioPreferencesTest, TheRealAlsaTypeShowsWithoutAnAssertion)
{
    const vxtest::ScopedApplicationLook look;
    engine = std::make_unique<AudioEngine>(
        []
        {
            AudioEngine::DeviceTypeList types;
            types.emplace_back(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
            return types;
        },
        settings());
    AudioPreferencesComponent page(engine.get());
    EXPECT_EQ(itemsOf(page.getTypeList()), juce::StringArray("ALSA"));
    choose(page.getTypeList(), "ALSA");
    const int found = engine->getDeviceNames(0).size();
    // Two devices give three items because of "---", while no devices give an empty list without
    // it.
    EXPECT_EQ(page.getDeviceList().getNumItems(), found == 0 ? 0 : found + 1);
    // Choosing a type opens no device, so these lists are empty even where cards are found.
    EXPECT_EQ(page.getOutputList().getNumItems(), 0);
    EXPECT_EQ(page.getRateList().getNumItems(), 0);
    EXPECT_EQ(page.getBufferList().getNumItems(), 0);
    EXPECT_TRUE(runner.calls().empty());
    vxtest::saveSnapshot(vxtest::renderComponent(page), "preferences-audio-alsa");
}
