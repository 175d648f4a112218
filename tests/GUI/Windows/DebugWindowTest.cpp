// The debug window's tables over the running Host, and its life in the Host.

#include <gtest/gtest.h>

#include "common/Core/CommandIds.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/GUI/Windows/DebugCoreComponent.h"
#include "common/GUI/Windows/DebugEffectComponent.h"
#include "common/GUI/Windows/DebugMainComponent.h"
#include "common/GUI/Windows/DebugWindow.h"
#include "tests/GUI/Windows/WindowsFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// Checks the text the debug tables give for their rows, and the life of the window that shows
// them. The texts are worked out from the Host at the time of the call, so one table object
// answers differently once the sample memory, the command flags or the modal state have changed.
// The tests therefore change the state first and then ask the same table again. Closing the window
// takes effect through a message, which takeMessages() has to deliver before the Host is asked for
// its window.
class DebugWindowTest : public vxtest::WindowsFixture
{
protected:
    // Dereferences without a check, so a test that calls this needs a current bank. Writes through
    // the reference change the same data the tables read.
    BankData& bank() const { return *dataCenter->getCurrentBank(); }
};
} // namespace

TEST(DebugTables, WithoutAHostEveryValueIsEmpty)
{
    // This is a plain TEST, so no fixture sets up a Host, and the getters have to do without one.
    DebugCoreComponent core;
    for (int i = 0; i < DebugCoreComponent::kNumItems; ++i)
        EXPECT_TRUE(core.getItemString(i).isEmpty()) << i;
    for (int row = 0; row < DebugEffectComponent::kNumRows; ++row)
        EXPECT_TRUE(DebugEffectComponent::getItem(row).isEmpty()) << row;
}

TEST_F(DebugWindowTest, CaptionsClampAndValuesOutsideAreEmpty)
{
    DebugCoreComponent core;
    EXPECT_EQ(core.getNumRows(), 30);
    // The last valid row is 29, so -1 lands on row 0 and 30 lands on row 29. Values do not clamp,
    // which keeps a wrong row from showing another row's value.
    EXPECT_EQ(core.getItemCaption(-1), core.getItemCaption(0));
    EXPECT_EQ(core.getItemCaption(0), "USB: Connected");
    EXPECT_EQ(core.getItemCaption(30), core.getItemCaption(29));
    EXPECT_EQ(core.getItemCaption(29), "Pref : ImportablePattern");
    EXPECT_EQ(core.getItemCaption(11), "GUI: Focued Component");
    EXPECT_TRUE(core.getItemString(-1).isEmpty());
    EXPECT_TRUE(core.getItemString(30).isEmpty());
    // Row 13 follows the modal state: "false" here with no dialog open, "true" in the command test
    // below while one is.
    EXPECT_EQ(core.getItemString(13), "false");
    EXPECT_EQ(core.getItemString(15), juce::String(host->getCurrentSequenceNumber()));
}

TEST_F(DebugWindowTest, MemoryLinesCountBlocks)
{
    DebugCoreComponent core;
    // The block size differs between the two rows: 468 blocks of 32768 bytes make 15335424 here,
    // while row 17 has 192 blocks of 2048 bytes, which make 393216.
    EXPECT_EQ(core.getItemString(16), "0 / 15335424 bytes (0 / 468 blocks) : 100 % Free");
    EXPECT_EQ(core.getItemString(17), "32768 / 393216 bytes (16 / 192 blocks) : 91 % Free");

    auto* sample = bank().getSampleSet()->getSampleData(0);
    // 16384 here becomes 32768 bytes of storage, two for each, which fills exactly one block of
    // row 16.
    sample->setSize(1, 16384, 48000.0);
    ASSERT_EQ(sample->getStorageUsage(), 32768);
    // The free share is cut toward zero, not rounded: one block of 468 leaves 99.79 percent, shown
    // as 99. In the over-full case below, 480 blocks leave -2.56 percent, shown as -2.
    EXPECT_EQ(core.getItemString(16), "32768 / 15335424 bytes (1 / 468 blocks) : 99 % Free");

    // An over-full bank shows a negative free share, as it is.
    EXPECT_EQ(DebugCoreComponent::getStorageText(480 * 32768, 15335424, 32768),
              "15728640 / 15335424 bytes (480 / 468 blocks) : -2 % Free");
}

TEST_F(DebugWindowTest, TheCommandItemShowsTheFlagsOfTheLoadCommand)
{
    DebugCoreComponent core;
    commands->setFirstCommandTarget(nullptr);
    EXPECT_TRUE(core.getItemString(10).isEmpty()) << "no target without an application object";

    commands->setFirstCommandTarget(actions);
    juce::ApplicationCommandInfo info(CommandSampleLoad);
    actions->getCommandInfo(CommandSampleLoad, info);
    // Makes sure the command starts out enabled, so that the change to disabled further down comes
    // from the modal dialog.
    ASSERT_EQ(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    EXPECT_EQ(core.getItemString(10), juce::String::toHexString(info.flags) + " : Enabled");

    ASSERT_TRUE(controller->openModalDialog());
    // The flags are a snapshot of the moment getCommandInfo() ran, so they are read again into a
    // new object now that the dialog is open.
    juce::ApplicationCommandInfo held(CommandSampleLoad);
    actions->getCommandInfo(CommandSampleLoad, held);
    EXPECT_EQ(core.getItemString(10), juce::String::toHexString(held.flags) + " : Disabled...");
    EXPECT_EQ(core.getItemString(13), "true");
    controller->closeModalDialog();
}

TEST_F(DebugWindowTest, TheEffectTableReadsTheCurrentEffect)
{
    auto& effect = *bank().getEffectData();
    // Parameters 0 and 31 are the two ends of the range. Three rows come before them, so parameter
    // n sits in row n + 3: 0 in row 3 and 31 in row 34.
    effect.setParameter(0, 17);
    effect.setParameter(31, 99);
    DebugEffectComponent table;
    EXPECT_EQ(table.getNumRows(), 35);
    EXPECT_EQ(DebugEffectComponent::getCaption(0), "Type");
    EXPECT_EQ(DebugEffectComponent::getCaption(1), "Knob Assign 1");
    EXPECT_EQ(DebugEffectComponent::getCaption(2), "Knob Assign 2");
    EXPECT_EQ(DebugEffectComponent::getCaption(3), "Fx Param 1");
    EXPECT_EQ(DebugEffectComponent::getCaption(34), "Fx Param 32");
    EXPECT_EQ(DebugEffectComponent::getItem(0), juce::String(effect.getEffectType()));
    EXPECT_EQ(DebugEffectComponent::getItem(1), juce::String(effect.getKnobAssign(0)));
    EXPECT_EQ(DebugEffectComponent::getItem(2), juce::String(effect.getKnobAssign(1)));
    EXPECT_EQ(DebugEffectComponent::getItem(3), juce::String(effect.getParameter(0)));
    EXPECT_EQ(DebugEffectComponent::getItem(34), juce::String(effect.getParameter(31)));
    // The row checks compare the table with the effect's own getter and would also pass if the
    // value had been altered on storing. This line pins the 99 itself.
    EXPECT_EQ(effect.getParameter(31), 99);
}

TEST_F(DebugWindowTest, TheHostOwnsOneWindowThatClosesEvenUnderAModalDialog)
{
    host->showDebugWindow();
    auto* window = host->getDebugWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Debug Window");
    EXPECT_EQ(window->getBounds().getTopLeft(), juce::Point<int>(30, 30));
    host->showDebugWindow();
    // A second request keeps the existing window, so the pointer taken above is still good here.
    EXPECT_EQ(host->getDebugWindow(), window);

    ASSERT_TRUE(controller->openModalDialog());
    window->userTriedToCloseWindow();
    // The Host lets go of the window once this message is delivered; the window pointer must not
    // be used after that.
    EXPECT_TRUE(contains(takeMessages(), MessageDebugWindowClosed));
    EXPECT_EQ(host->getDebugWindow(), nullptr);
    controller->closeModalDialog();

    // One left open goes with the Host.
    host->showDebugWindow();
    EXPECT_NE(host->getDebugWindow(), nullptr);
}

TEST_F(DebugWindowTest, BothTabsArePhotographed)
{
    // Declared before the content so that it is destroyed after it, and the look stays in force as
    // long as the component exists.
    const vxtest::ScopedApplicationLook look;
    DebugMainComponent content;
    content.setSize(600, 400);
    auto& tabs = content.getTabbedComponent();
    const char* names[] = {"debug-core", "debug-effect"};
    for (int tab = 0; tab < 2; ++tab)
    {
        tabs.setCurrentTabIndex(tab);
        // The refresh is called directly because the test does not wait for the timer. Just one of
        // the two casts matches on each tab.
        if (auto* core = dynamic_cast<DebugCoreComponent*>(tabs.getCurrentContentComponent()))
            core->timerCallback();
        if (auto* effect = dynamic_cast<DebugEffectComponent*>(tabs.getCurrentContentComponent()))
            effect->timerCallback();
        const auto image = vxtest::renderComponent(content);
        vxtest::saveSnapshot(image, names[tab]);
        ASSERT_EQ(image.getWidth(), 600);
        ASSERT_EQ(image.getHeight(), 400);
        // The header and the first rows carry text in both columns.
        EXPECT_GT(vxtest::countInk(image, {5, 50, 140, 60}, juce::Colours::white), 50) << names[tab];
        // The value column starts further right on the core tab. Two pixels are skipped at its
        // edge, so counting starts at x 202 for the core and 152 for the effect.
        const int valueColumn = tab == 0 ? 200 : 150;
        EXPECT_GT(vxtest::countInk(image, {valueColumn + 2, 50, 40, 60}, juce::Colours::white), 50)
            << names[tab];
    }
}
