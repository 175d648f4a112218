// The application's shortcuts pressed for real (xdotool) while a tool window
// has the focus, and the keys a text field of a tool window keeps for itself.

#include <gtest/gtest.h>
#include <memory>

#include "common/Base/MessageIds.h"
#include "common/GUI/Main/ChainedCommandTarget.h"
#include "common/GUI/Windows/BankMemoryWindow.h"
#include "common/GUI/Windows/ModelessWindow.h"
#include "tests/GUI/Windows/WindowsFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
constexpr int kGenerousMs = 120000;

/** A tool window holding one editable text field, in the command chain as
    the editor's own tool windows are. */
class FieldWindow : public ModelessWindow, public ChainedCommandTarget
{
public:
    FieldWindow()
        : ModelessWindow("FieldWindow", juce::Colours::white, makeField().release(), "Field",
                         MessageDebugWindowClosed, Closing::always)
    {
        setTopLeftPosition(60, 60);
        setVisible(true);
    }

    static std::unique_ptr<juce::TextEditor> makeField()
    {
        auto field = std::make_unique<juce::TextEditor>("field");
        field->setSize(300, 40);
        return field;
    }

    /** The window hands the keyboard focus on to its field whenever it
        gets it, as a dialog puts the caret into its first field. */
    void focusGained(FocusChangeType) override { getField().grabKeyboardFocus(); }

    juce::TextEditor& getField() { return *static_cast<juce::TextEditor*>(getContentComponent()); }
};

/** One undo step of the application that only records whether it was undone. */
struct MarkerAction : juce::UndoableAction
{
    explicit MarkerAction(bool& undone) : m_undone(undone) {}
    bool perform() override { return true; }
    bool undo() override
    {
        m_undone = true;
        return true;
    }
    bool& m_undone;
};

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

TEST_F(ToolWindowKeys, ATextFieldKeepsItsKeysAndPassesTheOthersOn)
{
    bool appUndone = false;
    host->getUndoManager()->perform(new MarkerAction(appUndone));
    FieldWindow window;
    auto& field = window.getField();
    focus(window);
    ASSERT_TRUE(vxtest::pumpUntil([&] { return field.hasKeyboardFocus(false); }, kGenerousMs));

    press("a");
    ASSERT_TRUE(vxtest::pumpUntil([&] { return field.getText() == "a"; }, kGenerousMs));

    // The field's own undo, not the application's.
    press("ctrl+z");
    ASSERT_TRUE(vxtest::pumpUntil([&] { return field.getText().isEmpty(); }, kGenerousMs));
    EXPECT_FALSE(appUndone);
    EXPECT_TRUE(host->getUndoManager()->canUndo());

    // While a modal dialog shows the command is off: the key does nothing,
    // and the key typed after it still reaches the field.
    {
        ASSERT_TRUE(controller->openModalDialog());
        GuiController::ModalDialogScope modal(*controller);
        press("ctrl+b");
        press("x");
        ASSERT_TRUE(vxtest::pumpUntil([&] { return field.getText() == "x"; }, kGenerousMs));
        EXPECT_FALSE(controller->isBankMemoryManageWindowShowing());
    }

    // (The framework's editable field types Ctrl with a punctuation key as the
    // character, so a letter shortcut shows the key passed on.)
    press("ctrl+b");
    EXPECT_TRUE(
        vxtest::pumpUntil([this] { return controller->isBankMemoryManageWindowShowing(); }, kGenerousMs));
    EXPECT_EQ(field.getText(), "x");
    vxtest::saveSnapshot(vxtest::renderComponent(window), "tool_window_text_field");
}
} // namespace
