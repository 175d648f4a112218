// The sample page in a window of its own under Xvfb: clicks, real key drags
// and the sample commands' keys driven by xdotool, and photographs of the
// page with and without the waveform editor.

#include "common/GUI/SamplePage/DraggableKeyboard.h"
#include "common/GUI/SamplePage/SampleEditComponent.h"
#include "common/GUI/SamplePage/SampleSelectComponent.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"
#include "tests/GUI/SamplePage/SamplePageFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// An upper limit for waits on the window system, in milliseconds, not a fixed delay: a wait ends
// as soon as its condition holds.
constexpr int kGenerousMs = 20000;

/** What the main window gives the page: a drag-and-drop container and the
    command manager's keys. */
class PageHarness : public juce::Component, public juce::DragAndDropContainer
{
public:
    // Takes over the page's present size, so the page must be sized before the harness is built.
    explicit PageHarness(SampleEditComponent& page) : m_page(page)
    {
        addAndMakeVisible(page);
        setSize(page.getWidth(), page.getHeight());
    }
    void resized() override { m_page.setBounds(getLocalBounds()); }

private:
    // Not owned: the page has to outlive the harness.
    SampleEditComponent& m_page;
};

class SamplePageWindow : public vxtest::SamplePageFixture
{
protected:
    void SetUp() override
    {
        SamplePageFixture::SetUp();
        preferences->m_showWaveformEditor = false;
        page = std::make_unique<SampleEditComponent>();
        // Height 224 is exactly the selector and the parameter panel, 101 + 123, with no room for
        // the hidden editor.
        page->setSize(560, 224);
        harness = std::make_unique<PageHarness>(*page);
        window = std::make_unique<juce::DocumentWindow>("sample page", juce::Colours::black,
                                                        juce::DocumentWindow::allButtons);
        window->setUsingNativeTitleBar(true);
        // The window does not take ownership of the harness, and the true makes it fit its size to
        // the content.
        window->setContentNonOwned(harness.get(), true);
        // Without this listener, key presses in the window would not get to the command manager's
        // key mappings.
        window->addKeyListener(commands->getKeyMappings());
        window->setTopLeftPosition(40, 40);
        window->setVisible(true);
        window->toFront(true);
        // The pointer is moved in screen coordinates, which mean nothing until the window has its
        // peer and the keyboard is showing.
        ASSERT_TRUE(vxtest::pumpUntil(
            [this] { return keyboard().isShowing() && window->getPeer() != nullptr; }, kGenerousMs));
        takeMessages();
    }
    void TearDown() override
    {
        // From the outside in, as the window refers to the harness and the harness to the page.
        window.reset();
        harness.reset();
        page.reset();
        SamplePageFixture::TearDown();
    }

    DraggableKeyboard& keyboard() const { return page->getSampleSelect()->getKeyboard(); }

    /** A key's point on the screen, low enough to be on a white key's own part. */
    juce::Point<int> screenPointOf(int note) const
    {
        const auto area = keyboard().getRectangleForKey(note);
        return keyboard()
            .localPointToGlobal(juce::Point<float>(area.getCentreX(), area.getBottom() - 4.0f))
            .roundToInt();
    }

    // Returns only the arguments, so that a click or press can be appended and run in the same
    // xdotool call. With --sync, xdotool waits for the pointer to move before it goes on.
    juce::StringArray moveTo(juce::Point<int> p) const
    {
        return {"mousemove", "--sync", juce::String(p.x), juce::String(p.y)};
    }

    void clickKey(int note)
    {
        auto arguments = moveTo(screenPointOf(note));
        arguments.addArray({"click", "1"});
        ASSERT_TRUE(vxtest::runXdotool(arguments));
        // Key 60 stands for sample 0, so a click on key 62 is awaited as sample 2.
        ASSERT_TRUE(vxtest::pumpUntil([this, note] { return host->getCurrentSampleNumber() == note - 60; },
                                      kGenerousMs));
        takeMessages();
    }

    /** Presses key `from`, drags it across to key `to` and lets go there. */
    void dragKey(int from, int to)
    {
        // The image of the last drag fades out before it lets a new one start.
        ASSERT_TRUE(vxtest::pumpUntil([this] { return !harness->isDragAndDropActive(); }, kGenerousMs));
        const auto start = screenPointOf(from);
        const auto end = screenPointOf(to);
        auto press = moveTo(start);
        press.addArray({"mousedown", "1"});
        ASSERT_TRUE(vxtest::runXdotool(press));
        // The press must have arrived before the pointer moves, or the drag would have no source
        // key.
        ASSERT_TRUE(
            vxtest::pumpUntil([this, from] { return keyboard().getSourceKey() == from; }, kGenerousMs));
        for (int step = 1; step <= 6; ++step)
        {
            // Multiplying before dividing makes the sixth step land exactly on `end` in integer
            // arithmetic. Pumping after each step lets the keyboard see a gradual movement instead
            // of one jump.
            ASSERT_TRUE(vxtest::runXdotool(moveTo(start + (end - start) * step / 6)));
            vxtest::pumpPostedMessages();
        }
        // Releasing the button before the drag has started would end in a plain click.
        ASSERT_TRUE(vxtest::pumpUntil([this] { return harness->isDragAndDropActive(); }, kGenerousMs));
        ASSERT_TRUE(vxtest::runXdotool({"mouseup", "1"}));
        ASSERT_TRUE(vxtest::pumpUntil([this] { return keyboard().getSourceKey() < 0; }, kGenerousMs));
        takeMessages();
    }

    std::unique_ptr<SampleEditComponent> page;
    std::unique_ptr<PageHarness> harness;
    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F(SamplePageWindow, AClickOnAKeySelectsItsSample)
{
    // Starts from another sample, so the wait in clickKey() cannot be met before the click has
    // worked.
    host->changeCurrentSample(0);
    takeMessages();
    clickKey(62);
    EXPECT_EQ(host->getCurrentSampleNumber(), 2);
    EXPECT_TRUE(page->getSampleSelect()->getKeyboardState().isNoteOn(1, 62)) << "the lit key";
}

TEST_F(SamplePageWindow, ARealDragSwapsAndWithCtrlCopies)
{
    fillSample(2, 1000, "TWO");
    fillSample(10, 2000, "TEN");
    takeMessages();
    dragKey(62, 70);
    EXPECT_EQ(undoDescriptions(), juce::StringArray("SwapSample"));
    EXPECT_EQ(sampleAt(10).getSampleName(), "TWO");
    EXPECT_EQ(sampleAt(2).getSampleName(), "TEN");

    // The swap has left TEN in sample 2 and TWO in sample 10. The copy from key 62 to key 70
    // therefore makes both TEN.
    undo->clearUndoHistory();
    // xdotool keeps the key down until the matching keyup, so Ctrl is held through the whole drag
    // and the drop.
    ASSERT_TRUE(vxtest::runXdotool({"keydown", "ctrl"}));
    dragKey(62, 70);
    ASSERT_TRUE(vxtest::runXdotool({"keyup", "ctrl"}));
    EXPECT_EQ(undoDescriptions(), juce::StringArray("CopySample"));
    EXPECT_EQ(sampleAt(10).getSampleName(), "TEN");
    EXPECT_EQ(sampleAt(2).getSampleName(), "TEN");
}

TEST_F(SamplePageWindow, CopyAndPasteKeysReachThePageThroughTheCommandManager)
{
    fillSample(3, 1500, "THREE");
    takeMessages();
    clickKey(63);
    ASSERT_TRUE(vxtest::runXdotool({"key", "--clearmodifiers", "ctrl+c"}));
    // A copy records no undo step to wait for, so the posted messages are simply pumped before the
    // next click.
    vxtest::pumpPostedMessages();
    clickKey(67);
    ASSERT_TRUE(vxtest::runXdotool({"key", "--clearmodifiers", "ctrl+v"}));
    // The key travels through the window system, so the paste is awaited by its undo step.
    ASSERT_TRUE(vxtest::pumpUntil([this] { return undoSteps() > 0; }, kGenerousMs));
    takeMessages();
    EXPECT_EQ(undoDescriptions(), juce::StringArray("PasteSample"));
    EXPECT_EQ(sampleAt(7).getSampleName(), "THREE");
    EXPECT_EQ(sampleAt(7).getNumSamples(), 1501);
}

TEST_F(SamplePageWindow, PagePhotographsWithAndWithoutTheEditor)
{
    auto& sample = fillSample(0, 48000, "STEREO");
    sample.setParameter(SampleData::kLoop, 1);
    // Going to sample 1 and back makes the selection of sample 0 a real change, even if it was
    // current already.
    host->changeCurrentSample(1);
    host->changeCurrentSample(0);
    host->resetCurrentSampleToPlayer(false);
    takeMessages();
    struct Shot
    {
        const char* name;
        bool editor;
        int height;
    };
    for (const auto& shot :
         {Shot{"sample-page-without-editor", false, 224}, Shot{"sample-page-with-editor", true, 460}})
    {
        if (shot.editor)
            page->showWaveformEditComponent();
        else
            page->hideWaveformEditComponent();
        // The harness hands its new size on to the page in resized(), so the picture has the
        // height asked for. At 460 the editor gets 460 - 224 = 236 pixels.
        window->setContentComponentSize(560, shot.height);
        takeMessages();
        const auto image = vxtest::renderComponent(*page);
        vxtest::saveSnapshot(image, shot.name);
        EXPECT_EQ(image.getWidth(), 560) << shot.name;
        EXPECT_EQ(image.getHeight(), shot.height) << shot.name;
        // Compares channels instead of brightness, so white, grey and black, whose red and green
        // are equal, do not count as lit.
        const auto lit = [](juce::Colour c) { return c.getRed() > c.getGreen() + 40; };
        // Words in light ink; the Receive button is dimmed while its command is off.
        const auto ink = [](juce::Colour c) { return c.getBrightness() > 0.3f; };
        // Key 60 lit, the button words, and the sample's name in the parameter panel.
        const auto key = keyboard().getRectangleForKey(60).toNearestInt() + keyboard().getPosition();
        // The key's rectangle is relative to the keyboard, so the keyboard's position is added to
        // find it in the picture.
        EXPECT_GT(vxtest::countPixels(image, key, lit), 50) << shot.name;
        EXPECT_GT(vxtest::countPixels(image, {24, 28, 64, 17}, ink), 10) << shot.name << " RECEIVE";
        EXPECT_GT(vxtest::countPixels(image, {24, 52, 64, 17}, ink), 10) << shot.name << " TRANSMIT";
        // The parameter panel begins at y = 101, and the name is looked for 50 pixels into it.
        // This text is dark, hence a limit from above.
        EXPECT_GT(vxtest::countPixels(image, {28, 101 + 50, 90, 18},
                                      [](juce::Colour c) { return c.getBrightness() < 0.45f; }),
                  20)
            << shot.name << " sample name";
        if (shot.editor)
        {
            // The editor begins at y = 224. Counting saturated pixels leaves out its greys.
            EXPECT_GT(vxtest::countPixels(image, {0, 224 + 60, 560, 100},
                                          [](juce::Colour c) { return c.getSaturation() > 0.3f; }),
                      500)
                << "the waveform";
        }
    }
}
} // namespace
