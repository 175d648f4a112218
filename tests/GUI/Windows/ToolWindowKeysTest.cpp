// The application's shortcuts pressed for real (xdotool) while a tool window
// has the focus.

#include <gtest/gtest.h>

#include "common/GUI/Windows/BankMemoryWindow.h"
#include "tests/GUI/Windows/WindowsFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
constexpr int kGenerousMs = 120000;

class ToolWindowKeys : public vxtest::WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        // Keys find their command's target from the focused component, as in
        // the application.
        commands->setFirstCommandTarget(nullptr);
        ASSERT_TRUE(host->createMainWindow(juce::File()));
        takeMessages();
    }

    void TearDown() override
    {
        controller->hidePreferencesDialog();
        controller->hideBankMemoryManageWindow();
        WindowsFixture::TearDown();
    }

    /** Gives the window the X input focus and waits until the window has
        taken it in (it then holds the keyboard focus itself or in a child). */
    static void focus(juce::Component& window)
    {
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto id =
            static_cast<unsigned long>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
        ASSERT_TRUE(vxtest::runXdotool({"windowfocus", "--sync", juce::String(id)}, kGenerousMs));
        ASSERT_TRUE(vxtest::pumpUntil(
            [peer, &window] { return peer->isFocused() && window.hasKeyboardFocus(true); }, kGenerousMs));
    }

    static void press(const juce::String& keys)
    {
        ASSERT_TRUE(vxtest::runXdotool({"key", "--clearmodifiers", keys}, kGenerousMs));
    }
};

TEST_F(ToolWindowKeys, ShortcutsPressedInTheBankMemoryWindowRunTheirCommands)
{
    host->changeEditTargetType(1);
    host->changeCurrentSample(0);
    takeMessages();
    controller->showBankMemoryManageWindow();
    auto* window = controller->getBankMemoryWindow();
    ASSERT_NE(window, nullptr);

    struct Case
    {
        const char* keys;
        std::function<bool()> done;
    };
    // The next sample acts on the main window's current page; the
    // preferences open a window of their own.
    const Case cases[] = {
        {"ctrl+2", [this] { return host->getCurrentSampleNumber() == 1; }},
        {"ctrl+comma", [this] { return controller->isPreferencesDialogShowing(); }},
    };
    for (const auto& c : cases)
    {
        focus(*window);
        press(c.keys);
        EXPECT_TRUE(vxtest::pumpUntil(c.done, kGenerousMs)) << c.keys;
    }
    EXPECT_TRUE(controller->isBankMemoryManageWindowShowing());
}

} // namespace
