/*
 * Checks message boxes at three levels: the window built from a box description, the same window
 * run modally by the JUCE runner, and the path from a text key or an exception to the box. A modal
 * call does not return until its box ends, so a timer-based driver is set up beforehand and acts
 * on the window from inside the loop. A recording runner stands in where just the request matters.
 * The host is started and stopped around each test.
 */
#include <functional>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "common/Base/Exception.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Dialogs/JuceModalRunner.h"
#include "common/GUI/Dialogs/MessageDisplay.h"

namespace
{
// Depth first, each child before its own children. The component passed in is not part of the
// list.
void collect(juce::Component& component, std::vector<juce::Component*>& out)
{
    for (auto* child : component.getChildren())
    {
        out.push_back(child);
        collect(*child, out);
    }
}

std::vector<juce::Component*> descendants(juce::Component& root)
{
    std::vector<juce::Component*> all;
    collect(root, all);
    return all;
}

// Subclasses of T count as well, because the test is a dynamic_cast; the root itself does not.
template <class T>
int countOf(juce::Component& root)
{
    int n = 0;
    for (auto* c : descendants(root))
        n += dynamic_cast<T*>(c) != nullptr ? 1 : 0;
    return n;
}

/** Records the box it is asked to show and answers 1. */
class RecordingRunner : public ModalRunner
{
public:
    int runBox(const ModalBox& box) override
    {
        // Keeps a copy, so the request can be examined after show() has returned.
        last = box;
        return 1;
    }
    juce::File runChooser(const ModalChooser&) override { return {}; }
    int runProgress(const ModalProgress&) override { return 0; }
    ModalBox last;
};

/** Acts on the modal window from inside its modal loop once it shows. */
class ModalDriver : private juce::Timer
{
public:
    explicit ModalDriver(std::function<void(juce::Component&)> step) : m_step(std::move(step))
    {
        // Starts with construction, so a driver must exist before the modal call, which blocks its
        // caller until the box ends.
        startTimer(20);
    }
    ~ModalDriver() override { stopTimer(); }
    bool done = false;

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        // The first ticks may come before the box is up. Returning without stopping the timer
        // means another try 20 ms later.
        if (modal == nullptr || !modal->isShowing())
            return;
        // Stopped before the step, so the step runs once even if it lets further timer messages
        // through.
        stopTimer();
        done = true;
        m_step(*modal);
    }
    std::function<void(juce::Component&)> m_step;
};

ModalBox boxWith(const juce::String& detail1, const juce::String& detail2, bool withCancel)
{
    ModalBox box;
    box.buttons = withCancel ? ModalBox::Buttons::okCancel : ModalBox::Buttons::ok;
    box.icon = juce::AlertWindow::WarningIcon;
    box.message = "The audio output device could not be opened.";
    box.detail1 = detail1;
    box.detail2 = detail2;
    // The texts follow the order of the buttons, OK before Cancel. The letter keys tested below, o
    // and c, are their first letters.
    box.buttonTexts.add("OK");
    if (withCancel)
        box.buttonTexts.add("Cancel");
    return box;
}

/** Pixels in the area that differ from the colour at its top-left corner. */
int inkIn(const juce::Image& image, juce::Rectangle<int> area)
{
    // Clips the area to the picture so that no pixel outside it is compared.
    area = area.getIntersection(image.getBounds());
    // The corner pixel sets the background, so it must not lie on a border or a letter. Callers
    // shrink an area where its edge could be drawn.
    const auto background = image.getPixelAt(area.getX(), area.getY());
    int ink = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ink += image.getPixelAt(x, y) != background ? 1 : 0;
    return ink;
}

class MessageBoxes : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Application::startHost()); }
    void TearDown() override { Application::stopHost(); }
};
} // namespace

TEST_F(MessageBoxes, DetailCombinationsMakeTheEditorAndTheTextBlock)
{
    struct Case
    {
        const char* detail1;
        const char* detail2;
        bool editor;
        int textEditors; // the detail editor and the text block are both text editors
    };
    // The first detail makes the read-only editor, the second the text block. With the second
    // alone there is one text editor in the window, but no detail editor.
    const Case cases[] = {
        {"", "", false, 0}, {"", "second", false, 1}, {"first", "", true, 1}, {"first", "second", true, 2}};
    BoxLookAndFeel look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.detail1) + "|" + c.detail2);
        // The editor comes back through this pointer and belongs to the test, while the window
        // merely shows it. The look is declared outside the loop so that it outlives each window.
        std::unique_ptr<juce::TextEditor> editor;
        auto alert = JuceModalRunner::createBoxWindow(boxWith(c.detail1, c.detail2, false), editor, look);
        EXPECT_EQ(editor != nullptr, c.editor);
        EXPECT_EQ(alert->findChildWithID(JuceModalRunner::kDetailEditorId) != nullptr, c.editor);
        EXPECT_EQ(countOf<juce::TextEditor>(*alert), c.textEditors);
        if (editor != nullptr)
        {
            EXPECT_EQ(editor->getText(), c.detail1);
            EXPECT_EQ(editor->getWidth(), 475);
            EXPECT_EQ(editor->getHeight(), 50);
            EXPECT_TRUE(editor->isReadOnly());
            EXPECT_TRUE(editor->isMultiLine());
            EXPECT_EQ(editor->getFont().getHeight(), getFontByKey("MessageDisplayDetail").getHeight());
            if (c.textEditors == 2)
            {
                // The editor stands above the text block.
                const auto blocks = descendants(*alert);
                for (auto* other : blocks)
                {
                    auto* te = dynamic_cast<juce::TextEditor*>(other);
                    if (te != nullptr && te != editor.get())
                    {
                        EXPECT_LT(editor->getY(), te->getY());
                    }
                }
            }
        }
        // The window goes before the editor, which it still holds as a child.
        alert.reset();
    }
}

TEST_F(MessageBoxes, KeysEndTheBoxWithTheirResults)
{
    struct Case
    {
        bool withCancel;
        juce::KeyPress key;
        int result; // -1: the key ends nothing
    };
    const juce::KeyPress escape(juce::KeyPress::escapeKey), enter(juce::KeyPress::returnKey), o('o'), c('c');
    // Without Cancel, Escape and c have nothing to choose and must leave the box up; with it, both
    // answer 0. Return and o answer 1 either way.
    const Case cases[] = {{false, escape, -1}, {false, enter, 1}, {false, o, 1}, {false, c, -1},
                          {true, escape, 0},   {true, enter, 1},  {true, o, 1},  {true, c, 0}};
    JuceModalRunner runner;
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.key.getTextDescription() + (k.withCancel ? " with Cancel" : " without Cancel"));
        bool stayed = false;
        ModalDriver driver(
            [&](juce::Component& window)
            {
                // The key is passed straight to the window, so the test does not depend on which
                // window has the keyboard focus.
                window.keyPressed(k.key);
                if (k.result >= 0)
                    return;
                // The key ended nothing: the box is still up, and OK ends it.
                stayed = window.isCurrentlyModal();
                // Without this second key the modal loop would go on and runBox() would not
                // return. It is also why such a case ends with 1.
                window.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
            });
        const int result = runner.runBox(boxWith("", "", k.withCancel));
        EXPECT_TRUE(driver.done);
        if (k.result >= 0)
        {
            EXPECT_EQ(result, k.result);
        }
        else
        {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(result, 1);
        }
    }
}

TEST_F(MessageBoxes, AWindowManagerCloseAnswersZero)
{
    JuceModalRunner runner;
    // Closing the window answers 0, the same as Cancel, even though this box has just an OK
    // button.
    ModalDriver driver([](juce::Component& window) { window.userTriedToCloseWindow(); });
    EXPECT_EQ(runner.runBox(boxWith("first", "", false)), 0);
    EXPECT_TRUE(driver.done);
}

TEST_F(MessageBoxes, AnExceptionShowsAWarningWithOneButton)
{
    RecordingRunner recorder;
    // Catches the request before any window is made, so the icon, buttons and texts can be read
    // from it directly.
    ScopedModalRunner install(&recorder);
    EXPECT_EQ(MessageDisplay::show(Exception("Error_AudioFailedToOpenAudioDevice")), 1);
    EXPECT_EQ(recorder.last.icon, juce::AlertWindow::WarningIcon);
    EXPECT_EQ(recorder.last.buttons, ModalBox::Buttons::ok);
    EXPECT_EQ(recorder.last.buttonTexts, juce::StringArray(getLocalizedString("Button_Ok")));
    EXPECT_EQ(recorder.last.message, getLocalizedString("Error_AudioFailedToOpenAudioDevice"));

    JuceModalRunner runner;
    // From here on the real runner takes the recorder's place, and the same exception builds an
    // actual window.
    ScopedModalRunner installJuce(&runner);
    int buttons = -1;
    // Starts with values the finished box must not have, so a driver that never ran cannot pass
    // for a correct result.
    auto icon = juce::AlertWindow::InfoIcon;
    ModalDriver driver(
        [&](juce::Component& window)
        {
            buttons = countOf<juce::TextButton>(window);
            if (auto* alert = dynamic_cast<juce::AlertWindow*>(&window))
                icon = alert->getAlertType();
            window.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        });
    EXPECT_EQ(MessageDisplay::show(Exception("Error_AudioFailedToOpenAudioDevice")), 1);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(icon, juce::AlertWindow::NoIcon) << "the warning is asked for, but the box draws no icon";
}

// A box never shows a component's name or a text key: the alert draws the
// name of every custom component above it, so none may have one.
TEST_F(MessageBoxes, NoBoxShowsAnInternalName)
{
    JuceModalRunner runner;
    ScopedModalRunner install(&runner);
    for (const auto* key : {"Error_UsbDeviceNotFound_Mac", "Error_AudioFailedToCreateAudioDevice"})
    {
        SCOPED_TRACE(key);
        juce::StringArray names;
        juce::String title;
        bool sawEditor = false;
        ModalDriver driver(
            [&](juce::Component& window)
            {
                title = window.getName();
                auto* alert = dynamic_cast<juce::AlertWindow*>(&window);
                ASSERT_NE(alert, nullptr);
                for (int i = 0; i < alert->getNumCustomComponents(); ++i)
                    names.add(alert->getCustomComponent(i)->getName());
                for (auto* c : descendants(window))
                {
                    sawEditor = sawEditor || c->getComponentID() == JuceModalRunner::kDetailEditorId;
                    // Buttons are left out because JUCE uses a text button's name as its visible
                    // text, so theirs are meant to be seen.
                    if (dynamic_cast<juce::Button*>(c) == nullptr)
                        names.add(c->getName());
                }
                window.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
            });
        MessageDisplay::show(key, juce::AlertWindow::WarningIcon, false);
        EXPECT_TRUE(driver.done);
        // The expectation comes from the text table, so the test follows the key's texts without
        // naming which key has a detail.
        EXPECT_EQ(sawEditor, hasLocalizedString(juce::String(key) + "_Detail1"));
        names.removeEmptyStrings();
        EXPECT_TRUE(names.isEmpty()) << names.joinIntoString(", ");
        EXPECT_FALSE(title.contains(key));
        // Makes sure that the key has a text at all; otherwise the missing key in the title would
        // prove little.
        EXPECT_NE(getLocalizedString(key), juce::String(key));
    }
}

TEST_F(MessageBoxes, ABoxWithBothDetailsDrawsItsTexts)
{
    std::unique_ptr<juce::TextEditor> editor;
    auto box = boxWith("Another program may be using the device. Close it, or choose another device "
                       "on the audio page of the preferences.",
                       "The editor goes on without sound.", true);
    BoxLookAndFeel look;
    auto alert = JuceModalRunner::createBoxWindow(box, editor, look);
    alert->setVisible(true);
    ASSERT_NE(editor, nullptr);
    juce::TextEditor* block = nullptr;
    // Two text editors are in the window, and the one that is not the detail editor is the text
    // block.
    for (auto* c : descendants(*alert))
        if (auto* te = dynamic_cast<juce::TextEditor*>(c); te != nullptr && te != editor.get())
            block = te;
    ASSERT_NE(block, nullptr);

    const auto image = alert->createComponentSnapshot(alert->getLocalBounds());
    const juce::File folder(VXGBX_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile("message-box-both-details.png");
    // A JUCE file output stream writes at the end of an existing file, so an old picture has to go
    // first.
    file.deleteFile();
    {
        // The inner scope closes the stream, so the picture is written out before the test goes
        // on.
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    // Wide enough for the 475-pixel editor, and taller than message, editor
    // and text block together.
    EXPECT_GE(alert->getWidth(), 475);
    EXPECT_GE(alert->getHeight(), 50 + block->getHeight());
    // The editor's outer 2 pixels are left out so that its frame neither sets the background
    // colour nor counts as text. More than 50 differing pixels are taken as drawn text.
    EXPECT_GT(inkIn(image, editor->getBounds().reduced(2)), 50);
    EXPECT_GT(inkIn(image, block->getBounds()), 50);
    // The message has no component to ask for its bounds, so the strip from the top of the window
    // down to the editor stands for it, less 4 pixels at the edge.
    const juce::Rectangle<int> messageArea(0, 0, alert->getWidth(), editor->getY());
    EXPECT_GT(inkIn(image, messageArea.reduced(4)), 50);
    alert.reset();
}
