// The preferences window and its common page over the running Host.

#include <gtest/gtest.h>
#include <map>

#include "common/Core/Utilities.h"
#include "common/GUI/Windows/CommonPreferencesComponent.h"
#include "common/GUI/Windows/PreferencesDialogComponent.h"
#include "common/GUI/Windows/PreferencesWindow.h"
#include "tests/GUI/Windows/WindowsFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// Checks that the common page keeps the stored preferences and its controls in step, and that the
// controller shows one preferences window and closes it properly. Some tests build the page alone,
// others reach it through the window. A control stores its value at once and then broadcasts,
// while the page picks up changes made elsewhere when the message is delivered. Opening and
// closing are followed by takeMessages(), since a closed window is given up only after its message
// has arrived.
class PreferencesWindowTest : public vxtest::WindowsFixture
{
protected:
    void TearDown() override
    {
        // Closes a window the test left open while the fixture's objects still exist, so it has to
        // come before the base class. It also runs after tests that opened none.
        controller->hidePreferencesDialog();
        WindowsFixture::TearDown();
    }

    PreferencesWindow* show()
    {
        // Serves for a first opening as well as a reopening. The returned pointer is good only
        // until the window closes, so a test that reopens has to take the new one.
        controller->showPreferencesDialog();
        takeMessages();
        return controller->getPreferencesWindow();
    }

    static CommonPreferencesComponent& commonPageOf(PreferencesWindow& window)
    {
        // The common page is tab 0. It is fetched by its index, so it does not have to be the
        // current tab.
        auto* page = dynamic_cast<CommonPreferencesComponent*>(
            window.getDialogComponent()->getTabbedComponent().getTabContentComponent(0));
        EXPECT_NE(page, nullptr);
        return *page;
    }
};

/** Counts how often a window is brought to the front. */
struct FrontCounter : juce::ComponentListener
{
    void componentBroughtToFront(juce::Component&) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F(PreferencesWindowTest, ChoosingCircularStoresItAndTheListStaysAfterItsOwnRefresh)
{
    CommonPreferencesComponent page;
    // Starting at index 0 makes the choice of 1 below a real change; a combo box does not notify
    // when the selection stays the same.
    EXPECT_EQ(page.getKnobModeList().getSelectedItemIndex(), 0);
    EXPECT_EQ(page.getKnobModeList().getItemText(1),
              getLocalizedString("Preferences_Common_KnobMode_Circular"));

    page.getKnobModeList().setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(preferences->m_knobMode, 1);
    // Delivers the page's own broadcast back to it. The count of one shows that the refresh it
    // causes does not send a further message.
    const auto ids = takeMessages();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), MessagePreferencesChanged), 1);
    EXPECT_EQ(page.getKnobModeList().getSelectedItemIndex(), 1);
}

TEST_F(PreferencesWindowTest, AStoredKnobModeBeyondTheItemsShowsNoSelection)
{
    // Items 0 and 1 exist, so 2 is the first value past the end. It has to leave the list empty
    // rather than fall back to one of the two modes.
    preferences->m_knobMode = 2;
    CommonPreferencesComponent page;
    EXPECT_EQ(page.getKnobModeList().getSelectedId(), 0);
    EXPECT_TRUE(page.getKnobModeList().getText().isEmpty());
}

TEST_F(PreferencesWindowTest, UntickingTheWarningStoresFalseAtOnce)
{
    ASSERT_TRUE(preferences->m_warningBeforeWriting);
    CommonPreferencesComponent page;
    ASSERT_TRUE(page.getWarnToggle().getToggleState());
    page.getWarnToggle().setToggleState(false, juce::sendNotificationSync);
    // Checked before takeMessages() on purpose: code that reads the preference right after the
    // click must already see the new value.
    EXPECT_FALSE(preferences->m_warningBeforeWriting) << "stored before any message is delivered";
    EXPECT_TRUE(contains(takeMessages(), MessagePreferencesChanged));
    EXPECT_FALSE(page.getWarnToggle().getToggleState());
}

TEST_F(PreferencesWindowTest, TheWriteWarningsDontAskAgainUnticksTheBox)
{
    CommonPreferencesComponent page;
    ASSERT_TRUE(page.getWarnToggle().getToggleState());
    // What the write warning does when its "don't ask again" is ticked.
    preferences->m_warningBeforeWriting = false;
    // The value is stored before the broadcast because the page reads the preferences when the
    // message reaches it.
    broadcastMessage(new ApplicationMessage(MessagePreferencesChanged), nullptr);
    takeMessages();
    EXPECT_FALSE(page.getWarnToggle().getToggleState());
}

TEST_F(PreferencesWindowTest, ASecondRequestBringsTheOneWindowForward)
{
    auto* window = show();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_EQ(window->getName(), getLocalizedString("Preferences_DialogTitle"));
    FrontCounter fronts;
    // Added after the window is open, so the count covers only the second request.
    window->addComponentListener(&fronts);
    controller->showPreferencesDialog();
    EXPECT_EQ(controller->getPreferencesWindow(), window);
    // At least one, since a single request may be reported more than once.
    EXPECT_GE(fronts.count, 1);
    // The window stays open until TearDown() and outlives the local counter, so it must not keep a
    // pointer to it.
    window->removeComponentListener(&fronts);
}

TEST_F(PreferencesWindowTest, BothClosePathsWaitForTheModalDialog)
{
    // The first round uses the window's own close button and the second the window manager's
    // request. A round ends with the window gone, so the next one opens it anew.
    for (const bool windowManager : {false, true})
    {
        auto* window = show();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(controller->openModalDialog());
        windowManager ? window->userTriedToCloseWindow() : window->closeButtonPressed();
        // Delivers anything the refused request might have queued; without this the window would
        // still be there even if a close were on its way.
        takeMessages();
        EXPECT_EQ(controller->getPreferencesWindow(), window) << "refused while a modal dialog shows";
        controller->closeModalDialog();
        // The refused request is not remembered, so the close has to be asked for again once the
        // dialog is gone.
        windowManager ? window->userTriedToCloseWindow() : window->closeButtonPressed();
        EXPECT_TRUE(contains(takeMessages(), MessagePreferencesWindowClosed));
        EXPECT_EQ(controller->getPreferencesWindow(), nullptr);
    }
}

TEST_F(PreferencesWindowTest, AReopenedWindowReadsTheCurrentValues)
{
    auto* window = show();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(commonPageOf(*window).getKnobModeList().getSelectedItemIndex(), 0);
    window->closeButtonPressed();
    takeMessages();
    ASSERT_EQ(controller->getPreferencesWindow(), nullptr);
    // Changed while no window exists and without a broadcast, so the values seen below can only
    // have been read when the new window was built.
    preferences->m_knobMode = 1;
    preferences->m_warningBeforeWriting = false;
    window = show();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(commonPageOf(*window).getKnobModeList().getSelectedItemIndex(), 1);
    EXPECT_FALSE(commonPageOf(*window).getWarnToggle().getToggleState());
}

TEST_F(PreferencesWindowTest, TheTabsAreNamedFromTheirKeysAndPhotographed)
{
    // Set before the window is opened, so that its components are built under the application's
    // look.
    const vxtest::ScopedApplicationLook look;
    auto* window = show();
    ASSERT_NE(window, nullptr);
    auto& content = *window->getDialogComponent();
    auto& tabs = content.getTabbedComponent();
    EXPECT_EQ(tabs.getTabNames(), juce::StringArray(getLocalizedString("Preferences_Tab_Common"),
                                                    getLocalizedString("Preferences_Tab_AudioDevice"),
                                                    getLocalizedString("Preferences_Tab_Global")));
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ(content.getBounds().getWidth(), 605);
    EXPECT_EQ(content.getBounds().getHeight(), 405);
    // Commands the window does not handle itself are passed on to the application's actions.
    EXPECT_EQ(window->getNextCommandTarget(), actions);

    // Listed in tab order, because the tab index also picks the snapshot name.
    const char* names[] = {"preferences-common", "preferences-audio-none", "preferences-global"};
    for (int tab = 0; tab < 3; ++tab)
    {
        // Only the current tab's page is drawn, so the switch has to come before rendering.
        tabs.setCurrentTabIndex(tab);
        const auto image = vxtest::renderComponent(content);
        vxtest::saveSnapshot(image, names[tab]);
        ASSERT_EQ(image.getWidth(), 605);
        ASSERT_EQ(image.getHeight(), 405);
        // The tab names and the page's first caption are drawn.
        EXPECT_GT(vxtest::countInk(image, {10, 2, 300, 24}, juce::Colours::white), 30) << names[tab];
        // This area lies below the tab strip, from y 40 to 70, so tab names cannot stand in for a
        // page that was not drawn.
        EXPECT_GT(vxtest::countInk(image, {20, 40, 130, 30}, juce::Colours::white), 30) << names[tab];
    }
}
