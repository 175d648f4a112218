/*
 * Tests the main window by changing preferences, data or the edit target through the fixture, and
 * then reading the window, the preferences and rendered pixels back. The fixture makes the window
 * anew for every test, and changes that travel as posted messages are pumped through before a
 * check relies on them. Tests on focus, Tab and menus send real pointer and key input with
 * xdotool; that input comes back through the X server at its own time, so they wait with pumpUntil
 * for the state they need. Heights come in two measures: the window's own, and the content's,
 * which is what the preferences store.
 */
#include "common/GUI/Main/MainWindow.h"
#include "common/Core/MenuBarManager.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/EditorPalette.h"
#include "common/GUI/Controls/FocusMark.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainMenuBar.h"
#include "common/GUI/SamplePage/DraggableKeyboard.h"
#include "common/GUI/SamplePage/SampleEditComponent.h"
#include "common/GUI/SamplePage/SampleSelectComponent.h"
#include "platform/linux/x11/QueuedEventWaker.h"
#include "tests/Commands/CommandFixture.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// The window is taller than its content by this much: on the 1024 pixel screen, the content can be
// at most 1024 - 20 = 1004.
constexpr int kMenuBarHeight = 20;

/** The main window on the running Host, on the 1280 x 1024 screen of the
    test's Xvfb. */
class MainWindowTest : public vxtest::CommandFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the controller used on the next line comes from it.
        CommandFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests use the window
        // without checking again that it was made.
        ASSERT_TRUE(controller->createMainWindow());
        window = controller->getMainWindow();
        vxtest::pumpPostedMessages();
    }

    /** Sets the editor's state and the stored heights, and applies them. */
    void apply(bool editorShown, int stored)
    {
        // The preferences are written before the controller is called, since the call carries no
        // state of its own. Both heights get the same value, so the result does not depend on
        // which of the two is picked.
        preferences->m_showWaveformEditor = editorShown;
        preferences->m_windowHeight = stored;
        preferences->m_windowHeightWithWaveformEditor = stored;
        controller->changeWaveformEditorShowing();
        window->updateWindowSize();
        vxtest::pumpPostedMessages();
    }

    // The measure in which the preferences hold heights: a window of 720 is remembered as 700.
    int contentHeight() const { return window->getMainComponent()->getHeight(); }

    MainWindow* window = nullptr;
};

TEST_F(MainWindowTest, HeightsFollowTheStoredHeightWithinTheLimits)
{
    // The upper limit in the cases follows from the screen, so another screen height stops the
    // test here instead of showing up as wrong heights further down.
    ASSERT_EQ(MainWindow::getMainWorkArea().getHeight(), 1024) << "the test's screen";
    ASSERT_EQ(window->getContentComponentBorder().getTopAndBottom(), kMenuBarHeight);
    struct Case
    {
        bool shown;
        int stored;
        int content;
        int storedAfter;
    };
    // A stored 300 is below the minimum and is raised to 420 without the editor and to 540 with
    // it; 600 lies between the limits and stays; 5000 is cut to 1024 - 20 = 1004. The last column
    // expects the limited height to be written back, so 300 becomes 420 in the preferences too.
    const Case cases[] = {{false, 300, 420, 420}, {true, 300, 540, 540},     {false, 600, 600, 600},
                          {true, 600, 600, 600},  {false, 5000, 1004, 1004}, {true, 5000, 1004, 1004}};
    for (const auto& c : cases)
    {
        apply(c.shown, c.stored);
        const auto what = juce::String(c.shown ? "shown, " : "hidden, ") + juce::String(c.stored);
        EXPECT_EQ(window->isWaveformEditShowing(), c.shown) << what;
        EXPECT_EQ(contentHeight(), c.content) << what;
        EXPECT_EQ(window->getHeight(), c.content + kMenuBarHeight) << what;
        EXPECT_EQ(window->getWidth(), MainWindow::kWidth) << what;
        // Only the height that belongs to the current editor state is compared; the other one is
        // left open here.
        EXPECT_EQ(c.shown ? preferences->m_windowHeightWithWaveformEditor : preferences->m_windowHeight,
                  c.storedAfter)
            << what;
    }
}

TEST_F(MainWindowTest, ResizingRemembersTheHeightOfTheEditorsState)
{
    apply(true, 600);
    // Sets the two heights apart (600 with the editor, 450 without), so that a resize stored under
    // the wrong state would show.
    preferences->m_windowHeight = 450;
    // 720 less the menu bar gives 700. No messages are pumped before the checks, so the height has
    // to be stored within setSize itself.
    window->setSize(MainWindow::kWidth, 720);
    EXPECT_EQ(preferences->m_windowHeightWithWaveformEditor, 700);
    EXPECT_EQ(preferences->m_windowHeight, 450);
    EXPECT_EQ(window->getMinimumHeight(), 540 + kMenuBarHeight);

    preferences->m_showWaveformEditor = false;
    // Hiding the editor has to bring back the 450 by itself, since updateWindowSize is not called
    // here.
    controller->changeWaveformEditorShowing();
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(window->isWaveformEditShowing());
    EXPECT_EQ(contentHeight(), 450);
    EXPECT_EQ(window->getMinimumHeight(), 420 + kMenuBarHeight);
    // The switch shrinks the content from 700 to 450. That resize must not be taken for one made
    // with the editor showing, or the remembered 700 would be lost.
    EXPECT_EQ(preferences->m_windowHeightWithWaveformEditor, 700);
    window->setSize(MainWindow::kWidth, 500);
    EXPECT_EQ(preferences->m_windowHeight, 480);
    EXPECT_EQ(preferences->m_windowHeightWithWaveformEditor, 700);
}

TEST_F(MainWindowTest, TheTitleFollowsTheFileAndItsModifiedState)
{
    const auto name = getLocalizedString("Common_ApplicationName");
    const auto saved =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("mine.vxgbx_bank");
    struct Case
    {
        // An empty file stands for a bank that has not been saved yet and gives the untitled name.
        juce::File file;
        bool modified;
        juce::String title;
    };
    // The title is the application name, " - " and the file name with its extension but without
    // its folder; a modified file adds the localized mark after a space.
    const Case cases[] = {
        {{}, false, name + " - " + getLocalizedString("Common_UntitledFileName")},
        {saved, false, name + " - mine.vxgbx_bank"},
        {saved, true, name + " - mine.vxgbx_bank " + getLocalizedString("Common_WindowTitleModified")},
    };
    for (const auto& c : cases)
    {
        dataCenter->setSavedFile(c.file);
        dataCenter->setModified(c.modified);
        // The title is compared only after the change has been broadcast and the posted messages
        // have run.
        broadcastChangeMessage(nullptr);
        vxtest::pumpPostedMessages();
        EXPECT_EQ(window->getName(), c.title);
    }
    // The titles above are built from the same lookup as the name, so this literal is what ties
    // them to a fixed text.
    EXPECT_EQ(name, "vexaGRAINBOX Editor");
}

TEST_F(MainWindowTest, TheMenuBarCarriesPreferencesQuitAndAboutDisabledWhileModal)
{
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(window->getMenuBarComponent());
    ASSERT_NE(bar, nullptr);
    auto* model = window->getMenuBarModel();
    ASSERT_EQ(model, window->getMenuBarManager());
    // Returns 1 for an enabled item, 0 for a disabled one and -1 for an id that is not in the
    // menu, so a missing item cannot pass as a disabled one. The menu is fetched anew on each call
    // and so shows the state of that moment. The iterator does not go into submenus.
    const auto enabled = [&](int index, int id)
    {
        const auto menu = model->getMenuForIndex(index, {});
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().itemID == id)
                return it.getItem().isEnabled ? 1 : 0;
        return -1;
    };
    EXPECT_EQ(enabled(MenuBarManager::fileMenu, 64), 1);
    EXPECT_EQ(enabled(MenuBarManager::fileMenu, 66), 1);
    EXPECT_EQ(enabled(MenuBarManager::helpMenu, 65), 1);
    // The same three items are asked for again while the dialog is open; they have to stay in the
    // menus and only turn disabled.
    ASSERT_TRUE(controller->openModalDialog());
    EXPECT_EQ(enabled(MenuBarManager::fileMenu, 64), 0);
    EXPECT_EQ(enabled(MenuBarManager::fileMenu, 66), 0);
    EXPECT_EQ(enabled(MenuBarManager::helpMenu, 65), 0);
    controller->closeModalDialog();
}

TEST_F(MainWindowTest, AModalDialogComesBackInFrontWhenTheMainWindowGetsTheFocus)
{
    const vxtest::X11Windows display;
    ASSERT_TRUE(display.isOpen());
    juce::DialogWindow modal("modal", juce::Colours::grey, true, true);
    modal.setUsingNativeTitleBar(true);
    modal.centreWithSize(200, 100);
    modal.setVisible(true);
    modal.enterModalState(true);
    // On X11 the native handle is the window's id carried in a pointer, so it goes through an
    // integer of pointer size to the type X uses for ids. The component must have a peer, which
    // both windows have by now.
    const auto idOf = [](juce::Component& c)
    {
        return static_cast<unsigned long>(
            reinterpret_cast<juce::pointer_sized_uint>(c.getPeer()->getNativeHandle()));
    };
    const auto main = idOf(*window);
    // Read after the title bar was set, because changing to a native one replaces the native
    // window and with it the id.
    const auto dialog = idOf(modal);

    // The window system gives the main window the focus, as a click on it
    // would; the modal dialog takes it back and comes to the front. (Without
    // a window manager, bringing to the front is a request nobody stacks, so
    // the focus is what shows it.) The message loop stands still until the
    // focus has moved, so the dialog cannot take it back before xdotool sees
    // the main window focused.
    ASSERT_TRUE(vxtest::runXdotool({"windowfocus", "--sync", juce::String(main)}, 120000));
    // Asks the X server who has the focus, not JUCE, whose own idea of it could differ.
    EXPECT_TRUE(vxtest::pumpUntil([&] { return display.focusedWindow() == dialog; }))
        << "the modal dialog is in front again";
    EXPECT_TRUE(modal.isCurrentlyModal());
    // The dialog lives on the stack, so its modal state is ended before it is destroyed.
    modal.exitModalState(0);
}

TEST_F(MainWindowTest, TabOnTheSamplePageMarksTheFocusedControlInTheAccentColour)
{
    host->changeEditTargetType(1);
    vxtest::pumpPostedMessages();
    // A click on a key of the keyboard puts the focus there, as a user does
    // before pressing Tab.
    auto& keyboard = window->getMainComponent()->getSampleEditComponent()->getSampleSelect()->getKeyboard();
    const auto area = keyboard.getRectangleForKey(60);
    // The point lies 4 pixels above the key's bottom edge and is turned into screen coordinates,
    // which xdotool works in.
    const auto point =
        keyboard.localPointToGlobal(juce::Point<float>(area.getCentreX(), area.getBottom() - 4.0f))
            .roundToInt();
    ASSERT_TRUE(vxtest::runXdotool(
        {"mousemove", "--sync", juce::String(point.x), juce::String(point.y), "click", "1"}));
    // The Tab presses below start from this focus, so the test goes on only once the click has
    // arrived. The false leaves child components out.
    ASSERT_TRUE(vxtest::pumpUntil([&] { return keyboard.hasKeyboardFocus(false); }));

    // The ring the mark takes around a control, in the window's pixels.
    const auto ringOf = [this](juce::Component& control)
    {
        // The mark's area is taken as screen coordinates (the null source), brought into the
        // parent's and from there into the window's, where the rendered image has its origin. The
        // pair is the outer rectangle and the hole inside the ring.
        auto* parent = control.getParentComponent();
        const auto outer =
            window->getLocalArea(parent, parent->getLocalArea(nullptr, FocusMark::getMarkArea(control)));
        return std::pair{outer, outer.reduced(FocusMark::kThickness)};
    };
    const auto accentInRing =
        [](const juce::Image& image, const std::pair<juce::Rectangle<int>, juce::Rectangle<int>>& ring)
    {
        const auto accent = FocusMark::getColour();
        // Taking the inner count from the outer one leaves the ring alone, so accent pixels drawn
        // by the control itself do not count.
        return vxtest::countColour(image, ring.first, accent) -
               vxtest::countColour(image, ring.second, accent);
    };

    int marked = 0;
    juce::Component* last = juce::Component::getCurrentlyFocusedComponent();
    // Stops after three marked controls, or after eight presses if fewer take a mark.
    for (int press = 0; press < 8 && marked < 3; ++press)
    {
        ASSERT_TRUE(vxtest::runXdotool({"key", "Tab"}));
        ASSERT_TRUE(
            vxtest::pumpUntil([&] { return juce::Component::getCurrentlyFocusedComponent() != last; }))
            << "Tab moves the focus";
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // Losing the focus altogether would also satisfy the wait above, so null is ruled out
        // here.
        ASSERT_NE(focused, nullptr);
        last = focused;
        SCOPED_TRACE(testing::Message() << "Tab " << press + 1 << ": " << focused->getName() << " ("
                                        << typeid(*focused).name() << ")");
        // A control without a mark still uses up a press, and the next Tab starts from it.
        if (!FocusMark::takesMark(*focused))
            continue;
        const auto ring = ringOf(*focused);
        // The area between both rectangles: with a thickness of 2, an outer area of 30 x 20 has a
        // hole of 26 x 16, which leaves 600 - 416 = 184 pixels. More than half of them must be in
        // the accent colour.
        const int ringPixels =
            ring.first.getWidth() * ring.first.getHeight() - ring.second.getWidth() * ring.second.getHeight();
        // The mark follows the focus through a posted message.
        EXPECT_TRUE(vxtest::pumpUntil(
            [&] { return accentInRing(vxtest::renderComponent(*window), ring) > ringPixels / 2; }))
            << "an accent ring around the control";
        if (marked == 0)
            vxtest::saveSnapshot(vxtest::renderComponent(*window), "focus_mark_after_tab");
        ++marked;
    }
    // Without this the test would pass if every control reached had been skipped.
    EXPECT_GT(marked, 0) << "Tab reached a control";
}

TEST_F(MainWindowTest, EachPagePhotographed)
{
    // The first entry spells out its type, from which the list's element type is deduced; the
    // braced entries after it convert to that type.
    for (const auto& [type, name] : {std::pair{1, "main_window_sample_page"},
                                     {2, "main_window_effect_page"},
                                     {3, "main_window_pattern_page"}})
    {
        host->changeEditTargetType(type);
        vxtest::pumpPostedMessages();
        const auto image = vxtest::renderComponent(*window);
        vxtest::saveSnapshot(image, name);
        EXPECT_EQ(image.getWidth(), MainWindow::kWidth) << name;
        EXPECT_EQ(image.getHeight(), window->getHeight()) << name;
        // The browser, the header and the page each carry ink.
        const auto grey = juce::Colour(MainComponent::kBackgroundColour);
        // The areas are x, y, width and height in the window: the browser left of x = 234, the
        // header right of it from y = 20 to 100, and the page below from y = 110 to 310. A page
        // that stays blank fails its own line.
        EXPECT_GT(vxtest::countInk(image, {0, 40, 234, 200}, grey), 100) << name;
        EXPECT_GT(vxtest::countInk(image, {234, 20, 560, 80}, grey), 100) << name;
        EXPECT_GT(vxtest::countInk(image, {234, 110, 560, 200}, grey), 100) << name;
    }
}
} // namespace

// Real mouse and keys from xdotool: a menu opened from its title shows dark,
// and once Escape has closed it and the pointer has left, its title is no
// longer lit.
TEST_F(MainWindowTest, AMenuIsDarkAndItsTitleIsNotLeftLitOnceClosed)
{
    const QueuedEventWaker waker;
    auto* bar = dynamic_cast<MainMenuBar*>(window->getMenuBarComponent());
    ASSERT_NE(bar, nullptr);
    const auto names = window->getMenuBarModel()->getMenuBarNames();
    auto& lookAndFeel = bar->getLookAndFeel();
    // The titles stand side by side from x = 0, so the second one begins where the width of the
    // first ends.
    const juce::Rectangle<int> editTitle(lookAndFeel.getMenuBarItemWidth(*bar, 0, names[0]), 0,
                                         lookAndFeel.getMenuBarItemWidth(*bar, 1, names[1]),
                                         bar->getHeight());
    const auto isAmber = [](juce::Colour c) { return c == editorpalette::kAmber; };
    // Renders the bar afresh on each call, so it can be polled while the bar changes.
    const auto litPixels = [&]
    { return vxtest::countPixels(vxtest::renderComponent(*bar), editTitle, isAmber); };
    const auto move = [](juce::Point<int> p) {
        return vxtest::runXdotool({"mousemove", "--sync", juce::String(p.x), juce::String(p.y)});
    };

    ASSERT_TRUE(move(bar->localPointToGlobal(editTitle.getCentre())));
    ASSERT_TRUE(vxtest::runXdotool({"click", "1"}));
    juce::Component* menu = nullptr;
    // An open menu is JUCE's current modal component. Waiting until it is showing as well keeps
    // the rendering below from catching it too early.
    ASSERT_TRUE(vxtest::pumpUntil(
        [&]
        {
            menu = juce::Component::getCurrentlyModalComponent();
            return menu != nullptr && menu->isShowing();
        }));
    const auto image = vxtest::renderComponent(*menu);
    vxtest::saveSnapshot(image, "popup-menu-dark");
    // Counts as dark below a brightness of 0.3; more than half of the menu has to be, which leaves
    // room for text and highlights.
    const auto dark = [](juce::Colour c) { return c.getBrightness() < 0.3f; };
    EXPECT_GT(vxtest::countPixels(image, image.getBounds(), dark), image.getWidth() * image.getHeight() / 2)
        << "a charcoal menu";
    EXPECT_GT(litPixels(), 0) << "the title is lit while its menu is open";

    ASSERT_TRUE(vxtest::runXdotool({"key", "Escape"}));
    // From here on the menu pointer is not used again, since the closed menu may already be
    // deleted.
    EXPECT_TRUE(vxtest::pumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    // The pointer still rests on the title after Escape, so it is moved to the middle of the
    // content before the title has to be dark.
    ASSERT_TRUE(move(window->getMainComponent()->getScreenBounds().getCentre()));
    // One amber pixel left in the title's rectangle is enough to keep this waiting and then fail.
    EXPECT_TRUE(vxtest::pumpUntil([&] { return litPixels() == 0; }, 20000)) << "the title is left lit";
}
