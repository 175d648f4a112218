// The global settings page over the running Host, and its receive and write
// through the simulated instrument.

#include <cstring>
#include <gtest/gtest.h>

#include "common/Core/Utilities.h"
#include "common/DataCenter/GlobalData.h"
#include "common/GUI/Windows/GlobalEditPage.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/GUI/Windows/WindowsFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// Checks that the page shows the global settings, writes choices back into them and exchanges them
// with the simulated instrument. The page and the tests work on the same GlobalData: the page
// reads it when built and again when a change message arrives, and a choice in a list is stored at
// once. A test therefore either sets the data before building the page, or broadcasts and calls
// takeMessages() before reading the controls. Transfers need the message loop to run, so the last
// test polls with pumpUntil().
class GlobalEditPageTest : public vxtest::WindowsFixture
{
protected:
    GlobalData& global() const { return *dataCenter->getGlobalData(); }

    /** What each list and the check box show, by parameter id. */
    static juce::StringArray shown(GlobalEditPage& page)
    {
        juce::StringArray texts;
        for (int id = 0; id < GlobalData::kNumParameters; ++id)
        {
            // A null list marks the parameter that is shown by the check box, so its place in the
            // result holds "on" or "off". The index in the result is the parameter id.
            auto* list = page.getList(static_cast<GlobalData::GlobalParameterId>(id));
            texts.add(list != nullptr
                          ? list->getText()
                          : juce::String(page.getProtectToggle().getToggleState() ? "on" : "off"));
        }
        return texts;
    }
};
} // namespace

TEST_F(GlobalEditPageTest, TheDefaultImageShowsItsSettings)
{
    GlobalData defaults;
    const auto& bytes = defaults.getPackedGlobalData().bytes;
    // Pins the first six bytes of the default image, so that the texts expected below are tied to
    // known settings.
    EXPECT_EQ(juce::String::toHexString(bytes.data(), 6), "46 00 01 11 00 1a");
    global().assign(defaults);
    GlobalEditPage page;
    // One text for each parameter id in order, with the check box at index 1. Adding a parameter
    // changes the length and fails the comparison.
    EXPECT_EQ(shown(page), juce::StringArray({"Rec 1", "off", "Auto", "Stereo", "Pattern End", "1", "2", "On",
                                              "USB+MIDI", "Internal", "+0dB", "150ms", "30ms"}));
    EXPECT_EQ(page.getNextCommandTarget(), actions);
}

TEST_F(GlobalEditPageTest, AValueWithoutAnItemShowsNothingAndAChoiceWritesTheIndex)
{
    global().setParameter(GlobalData::kMetronome, 5);
    // The data keeps a value the list has no item for. The page has to show it as no selection,
    // which a combo box reports as id 0, rather than as some other item.
    ASSERT_EQ(global().getParameter(GlobalData::kMetronome), 5);
    GlobalEditPage page;
    auto& metronome = *page.getList(GlobalData::kMetronome);
    EXPECT_EQ(metronome.getSelectedId(), 0);
    EXPECT_TRUE(metronome.getText().isEmpty());
    // The synchronous notification runs the page's handler before the call returns, so the
    // parameter can be checked without delivering messages. What is stored is the item index 3,
    // not the combo box's item id.
    metronome.setSelectedItemIndex(3, juce::sendNotificationSync);
    EXPECT_EQ(global().getParameter(GlobalData::kMetronome), 3);
}

TEST_F(GlobalEditPageTest, AChoiceWritesItsParameterAndBroadcastsTwice)
{
    global().setParameter(GlobalData::kAudioInMode, 0);
    GlobalEditPage page;
    // Clears whatever is still queued, so that the two messages counted below come from this one
    // choice.
    takeMessages();
    // Compared before and after rather than expected to be false, so the check does not depend on
    // what the undo manager already holds.
    const bool undoBefore = host->getUndoManager()->canUndo();
    auto& mode = *page.getList(GlobalData::kAudioInMode);
    ASSERT_EQ(mode.getText(), "L/Mono");
    mode.setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(global().getParameter(GlobalData::kAudioInMode), 1);
    const auto ids = takeMessages();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), MessageDataChanged), 2);
    // By now the messages have been delivered, so this also shows that the page's refresh keeps
    // the choice.
    EXPECT_EQ(mode.getText(), "Stereo");
    EXPECT_EQ(host->getUndoManager()->canUndo(), undoBefore) << "not undoable";
}

TEST_F(GlobalEditPageTest, ProtectAndRoutingShowButCannotBeChanged)
{
    // Both values go straight into the data because their controls are disabled. The controls
    // still have to follow it: routing 2 selects "MIDI".
    global().setParameter(GlobalData::kMemoryProtect, 1);
    global().setParameter(GlobalData::kMidiRouting, 2);
    GlobalEditPage page;
    EXPECT_TRUE(page.getProtectToggle().getToggleState());
    EXPECT_FALSE(page.getProtectToggle().isEnabled());
    EXPECT_FALSE(page.getList(GlobalData::kMidiRouting)->isEnabled());
    EXPECT_EQ(page.getList(GlobalData::kMidiRouting)->getText(), "MIDI");
}

TEST_F(GlobalEditPageTest, ChannelsShowFromOne)
{
    // Channels are stored from 0 and shown from 1, so 0 and 15 are the ends of the range and
    // appear as "1" and "16". The 9 set later appears as "10".
    global().setParameter(GlobalData::kGlobalMidiChannel, 0);
    global().setParameter(GlobalData::kKeyboardMidiChannel, 15);
    GlobalEditPage page;
    EXPECT_EQ(page.getList(GlobalData::kGlobalMidiChannel)->getText(), "1");
    EXPECT_EQ(page.getList(GlobalData::kKeyboardMidiChannel)->getText(), "16");

    // A change made elsewhere shows on the next message 1.
    global().setParameter(GlobalData::kGlobalMidiChannel, 9);
    host->broadcastChangeMessage();
    takeMessages();
    EXPECT_EQ(page.getList(GlobalData::kGlobalMidiChannel)->getText(), "10");
}

TEST_F(GlobalEditPageTest, TheFileMenuHoldsInitThenLoadAndSave)
{
    GlobalEditPage page;
    juce::Array<int> ids;
    const auto menu = page.createFileMenu();
    // A separator is recorded as -1, so one array comparison covers the order of the items and
    // where the menu is divided.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        ids.add(it.getItem().isSeparator ? -1 : it.getItem().itemID);
    EXPECT_EQ(ids, juce::Array<int>({23, -1, 13, 14}));
}

TEST_F(GlobalEditPageTest, IsPhotographed)
{
    const vxtest::ScopedApplicationLook look;
    // Starts from the default settings so that the picture does not depend on what the data held
    // before.
    global().assign(GlobalData());
    GlobalEditPage page;
    const auto image = vxtest::renderComponent(page);
    vxtest::saveSnapshot(image, "preferences-global-page");
    ASSERT_EQ(image.getWidth(), 590);
    ASSERT_EQ(image.getHeight(), 367);
    // The page draws its labels in black on its parent's background.
    const auto dark = [](juce::Colour c) { return c.getAlpha() > 128 && c.getBrightness() < 0.4f; };
    // The alpha test matters because unpainted pixels are transparent black: their brightness is
    // 0, and without it the bare background would count as label text.
    EXPECT_GT(vxtest::countPixels(image, {27, 33, 141, 24}, dark), 30) << "Metronome";
    EXPECT_GT(vxtest::countPixels(image, {315, 193, 157, 24}, dark), 30) << "MIDI Clock";
    EXPECT_GT(vxtest::countPixels(image, {27, 313, 141, 24}, dark), 30) << "End trim";
}

TEST_F(GlobalEditPageTest, ReceivesAndWritesThroughTheInstrument)
{
    auto* manager = host->getUsbSessionManager();
    // The port becomes valid only while messages are being pumped, and the transfers below need
    // it.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return manager->isUsbPortValid(); }));
    auto instrument = SimulatedInstrument::getShared();
    // Waits for both the session and its dialog to be gone, so that the receive does not start
    // while the write is still finishing.
    const auto sessionEnded = [&]
    {
        return vxtest::pumpUntil(
            [&] { return !manager->isSessionRunning() && !controller->isUsbSessionDialogShowing(); });
    };
    GlobalEditPage page;

    // An edit, written with the write button once the warning is confirmed.
    page.getList(GlobalData::kMetronome)->setSelectedItemIndex(4, juce::sendNotificationSync);
    page.getList(GlobalData::kGlobalMidiChannel)->setSelectedItemIndex(9, juce::sendNotificationSync);
    // The answer has to be in place before the click, because the warning comes up while the test
    // is pumping messages. The result 1 confirms it.
    runner.answerDialog([](juce::Component*) { return 1; });
    const auto& image = global().getPackedGlobalData().bytes;
    const auto instrumentHoldsImage = [&]
    {
        const auto held = instrument->getGlobal();
        // The size is compared first, so memcmp() runs only when both buffers have the same
        // length.
        return held.getSize() == image.size() && std::memcmp(held.getData(), image.data(), image.size()) == 0;
    };
    // The instrument must still differ from the edited image, or the wait after the click would
    // succeed without any write.
    ASSERT_FALSE(instrumentHoldsImage());
    // triggerClick() only posts the click; it is carried out during the pumping that follows.
    page.getWriteButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil(instrumentHoldsImage));
    ASSERT_TRUE(sessionEnded());

    // Back to the defaults here; receiving shows the instrument's settings.
    global().assign(GlobalData());
    host->broadcastChangeMessage();
    takeMessages();
    // With the page back at "Rec 1", the "On" awaited below has to come from the instrument, which
    // holds index 4 from the write.
    ASSERT_EQ(page.getList(GlobalData::kMetronome)->getText(), "Rec 1");
    page.getReceiveButton().triggerClick();
    ASSERT_TRUE(vxtest::pumpUntil([&] { return page.getList(GlobalData::kMetronome)->getText() == "On"; }));
    ASSERT_TRUE(sessionEnded());
    EXPECT_EQ(page.getList(GlobalData::kGlobalMidiChannel)->getText(), "10");
}
