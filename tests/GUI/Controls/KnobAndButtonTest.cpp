/*
 * Checks the knobs and image buttons mostly through numbers and single pixels. The knob tests go
 * from the arithmetic that turns a value into a film-strip frame, through the passing of ranges
 * and change messages, to the frame really drawn. The button tests give each state an image of its
 * own colour, so that one pixel tells which state is shown, and drive the blinking by calling the
 * timer function directly. Tests that load the program's own images run on the Services fixture,
 * which must create the resource services first; the others use solid images or none.
 */
#include <cmath>
#include <vector>

#include "common/Core/Utilities.h"
#include "common/GUI/Controls/BlinkImageButton.h"
#include "common/GUI/Controls/ImageKnob.h"
#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Controls/OnOffButton.h"
#include "common/GUI/Controls/ParameterKnob.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using Services = vxtest::ControlServices;

TEST(ImageKnobFrames, IndexFromValue)
{
    struct Case
    {
        double value, minimum, maximum;
        int frames, expected;
    };
    // The value 63.5 lies exactly between frames 63 and 64 of 128 and must give 63. Empty and
    // reversed ranges, a strip of one frame and a value that is not a number give frame 0, while
    // values outside the range stop at the first or last frame.
    const Case cases[] = {
        {0, 0, 127, 128, 0},
        {63.5, 0, 127, 128, 63},
        {127, 0, 127, 128, 127},
        {0, 0, 126, 127, 0},
        {63, 0, 126, 127, 63},
        {126, 0, 126, 127, 126},
        {0, 0, 1, 2, 0},
        {1, 0, 1, 2, 1},
        {5, 5, 5, 128, 0},
        {5, 5, 0, 128, 0},
        {-10, 0, 127, 128, 0},
        {500, 0, 127, 128, 127},
        {std::nan(""), 0, 127, 128, 0},
        {3, 0, 10, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageKnob::getFrameIndex(c.value, c.minimum, c.maximum, c.frames), c.expected)
            << c.value << " in " << c.minimum << ".." << c.maximum << " of " << c.frames;
    // Every whole value of a 127-frame strip must stay within 0 to 126, since any other index
    // would point outside the strip.
    for (int v = 0; v <= 126; ++v)
    {
        const int frame = ImageKnob::getFrameIndex(v, 0, 126, 127);
        EXPECT_GE(frame, 0);
        EXPECT_LE(frame, 126);
    }
}

/** A knob with a slider inside, as the sample and effect knobs are built. */
class SliderKnob : public ParameterKnob
{
public:
    SliderKnob() : ParameterKnob("knob") { addAndMakeVisible(slider); }
    // Each override logs the call, lets the base store the value first and only then passes the
    // range on, so the slider sees the new value. While isSettingRange() holds nothing is passed
    // on, which spares the slider a half-changed range; a setter called alone reaches it at once.
    void setMinValue(double v) override
    {
        calls.push_back("min " + juce::String(v));
        ParameterKnob::setMinValue(v);
        if (!isSettingRange())
            applyRangeTo(slider);
    }
    void setMaxValue(double v) override
    {
        calls.push_back("max " + juce::String(v));
        ParameterKnob::setMaxValue(v);
        if (!isSettingRange())
            applyRangeTo(slider);
    }
    void setInterval(double v) override
    {
        calls.push_back("interval " + juce::String(v));
        ParameterKnob::setInterval(v);
        if (!isSettingRange())
            applyRangeTo(slider);
    }
    juce::Slider slider;
    std::vector<juce::String> calls;
};

TEST(ParameterKnobRange, ReachesOverridesInOrderAndForwardsOnce)
{
    SliderKnob knob;
    knob.setRange(0, 10, 1);
    // setRange must go through the three virtual setters, once each and in this order.
    EXPECT_EQ(knob.calls, (std::vector<juce::String>{"min 0", "max 10", "interval 1"}));
    knob.setRange(20, 30, 1); // would pass through 20..10 if forwarded one value at a time
    EXPECT_EQ(knob.slider.getMinimum(), 20.0);
    EXPECT_EQ(knob.slider.getMaximum(), 30.0);
    EXPECT_TRUE(knob.isEnabled());

    knob.setRange(5, 5, 0); // an effect parameter without a descriptor
    EXPECT_EQ(knob.slider.getMinimum(), 5.0);
    // An empty range is widened for the slider, here by 1 as the interval is 0, and the knob is
    // disabled instead of offering a choice that does not exist.
    EXPECT_EQ(knob.slider.getMaximum(), 6.0);
    EXPECT_FALSE(knob.isEnabled());
    knob.setRange(0, 10, 1);
    // Disabling is not final: the next proper range enables the knob again.
    EXPECT_TRUE(knob.isEnabled());

    // With the maximum below the minimum, the minimum is kept and the interval added: 8 + 4 = 12,
    // still marked as not enabled.
    const auto reversed = ParameterKnob::getSliderRange(8, 2, 4);
    EXPECT_EQ(reversed.minimum, 8.0);
    EXPECT_EQ(reversed.maximum, 12.0);
    EXPECT_FALSE(reversed.enabled);
}

// Writes its id to a log shared by several listeners, so the log shows the order of the calls. The
// hook runs after the entry is made and lets a test change the listener list in the middle of a
// notification.
struct Recorder : ParameterKnobListener
{
    Recorder(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    void knobValueChanged(ParameterKnob* knob) override
    {
        m_log.push_back(m_id);
        if (onCall)
            onCall(knob);
    }
    std::function<void(ParameterKnob*)> onCall;
    std::vector<int>& m_log;
    int m_id;
};

TEST(ParameterKnobListeners, OrderRemovalDuringCallAndDuplicates)
{
    SliderKnob knob;
    std::vector<int> log;
    Recorder a(log, 1), b(log, 2), c(log, 3);
    knob.addListener(&a);
    knob.addListener(&b);
    knob.sendChangeMessageToListeners();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    // the first removes itself: the second is still called, once
    knob.addListener(&c);
    // Removing the first entry moves the later ones down a place, so a loop that simply counted up
    // would skip the second listener.
    a.onCall = [&](ParameterKnob* k) { k->removeListener(&a); };
    log.clear();
    knob.sendChangeMessageToListeners();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));

    // a listener that removes a later one keeps it from being called
    b.onCall = [&](ParameterKnob* k) { k->removeListener(&c); };
    log.clear();
    knob.sendChangeMessageToListeners();
    // The first listener is already gone, and the third is removed before its turn comes.
    EXPECT_EQ(log, (std::vector<int>{2}));

    b.onCall = nullptr;
    knob.addListener(&b);
    log.clear();
    knob.sendChangeMessageToListeners();
    // Adding a listener twice is not filtered out: it holds two places and is called for each.
    EXPECT_EQ(log, (std::vector<int>{2, 2}));
}

TEST_F(Services, ImageKnobKeysAndImages)
{
    const auto strip = getImage("ParameterKnob");
    ASSERT_TRUE(strip.isValid());
    ImageKnob knob("k", strip, 128);
    knob.setRange(0, 127, 1);
    knob.setValue(127);
    // The key counts as handled even though the value cannot rise, so it is not offered to the
    // parent component.
    EXPECT_TRUE(knob.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(knob.getValue(), 127.0) << "up at the maximum";
    EXPECT_TRUE(knob.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(knob.getValue(), 126.0);
    // Left, right and letter keys are refused, which leaves them to the parent component, and they
    // must not change the value.
    EXPECT_FALSE(knob.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_FALSE(knob.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_FALSE(knob.keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(knob.getValue(), 126.0);

    knob.setKnobImage(strip, 128);
    EXPECT_EQ(knob.getWidth(), 36);
    EXPECT_EQ(knob.getHeight(), 36);
    // A null image and a frame count of 0 are both ignored: the strip, its 128 frames and the size
    // of 36 all stay as they were.
    knob.setKnobImage(juce::Image(), 5);
    knob.setKnobImage(strip, 0);
    EXPECT_EQ(knob.getFrameCount(), 128);
    EXPECT_EQ(knob.getKnobImage(), strip);
    EXPECT_EQ(knob.getHeight(), 36);

    // the frame drawn is the strip's frame of the value
    knob.setValue(0);
    const auto atMin = vxtest::renderComponent(knob);
    knob.setValue(127);
    const auto atMax = vxtest::renderComponent(knob);
    // Cuts one frame out of the vertical strip: index 127 starts at y = 127 * 36 = 4572. It is
    // drawn on a fresh image of the knob's size for a pixel by pixel comparison.
    auto frame = [&strip](int index)
    {
        juce::Image image(juce::Image::ARGB, 36, 36, true, juce::SoftwareImageType());
        juce::Graphics(image).drawImageAt(strip.getClippedImage({0, index * 36, 36, 36}), 0, 0);
        return image;
    };
    EXPECT_EQ(vxtest::countDifferences(atMin, frame(0)), 0);
    EXPECT_EQ(vxtest::countDifferences(atMax, frame(127)), 0);
    // Guards the two checks above: if the first and last frames looked alike, those would pass
    // whichever frame was drawn.
    EXPECT_GT(vxtest::countDifferences(atMin, frame(127)), 20);
}

// Four different colours, so that any mix-up of the on, off and pressed images shows in a single
// pixel.
const juce::Colour kOn(0xFF00C000), kOnDown(0xFF008000), kOff(0xFF400000), kOffDown(0xFF200000);

void giveImages(ImageToggleButton& button)
{
    button.setToggleButtonImages(vxtest::solidImage(30, 12, kOn), vxtest::solidImage(30, 12, kOnDown),
                                 vxtest::solidImage(30, 12, kOff), vxtest::solidImage(30, 12, kOffDown));
}

// The images are of one solid colour, so one pixel stands for the whole image.
juce::Colour shown(ImageToggleButton& button)
{
    return button.getNormalImage().getPixelAt(1, 1);
}

// A command target with the single command 7, whose tick is set from a plain flag. It has no next
// target, so the search for a handler ends here.
class Ticked : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override { commands.add(7); }
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo("t", "t", "t", 0);
        info.setTicked(ticked);
    }
    bool perform(const InvocationInfo&) override { return true; }
    bool ticked = true;
};

TEST(ImageToggleButtonState, ImagesFollowEveryWayTheStateChanges)
{
    ImageToggleButton a("a"), b("b");
    giveImages(a);
    giveImages(b);
    // No bounds were set: the button takes its size from the images and starts in the off state.
    EXPECT_EQ(a.getWidth(), 30);
    EXPECT_EQ(a.getHeight(), 12);
    EXPECT_EQ(shown(a), kOff);
    EXPECT_EQ(a.getDownImage().getPixelAt(1, 1), kOffDown);
    EXPECT_EQ(a.getOverImage().getPixelAt(1, 1), kOff) << "overlays are drawn at paint time";

    a.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(shown(a), kOn);
    EXPECT_EQ(a.getDownImage().getPixelAt(1, 1), kOnDown);

    // a click never toggles it
    EXPECT_FALSE(a.getClickingTogglesState());

    // radio group: the framework sets the base state of the others itself
    a.setRadioGroupId(3);
    b.setRadioGroupId(3);
    juce::Component parent;
    parent.addAndMakeVisible(a);
    parent.addAndMakeVisible(b);
    // The call goes through the base class because JUCE's setToggleState is not virtual, and the
    // framework calls it that way. JUCE switches off only siblings with the same group id, which
    // is why both buttons need a common parent.
    static_cast<juce::Button&>(b).setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(shown(b), kOn);
    EXPECT_FALSE(a.getToggleState());
    EXPECT_EQ(shown(a), kOff);

    // command-bound: the command's tick sets the state
    ImageToggleButton c("c");
    giveImages(c);
    Ticked target;
    juce::ApplicationCommandManager commands;
    commands.registerAllCommandsForTarget(&target);
    commands.setFirstCommandTarget(&target);
    c.setCommandToTrigger(&commands, 7, false);
    EXPECT_TRUE(c.getToggleState());
    EXPECT_EQ(shown(c), kOn);
    // The button is declared before the command manager and so outlives it. Unbinding here keeps
    // its destructor from reaching for a manager that is gone.
    c.setCommandToTrigger(nullptr, 0, false);
}

TEST_F(Services, OnOffButtonTakesItsImageSize)
{
    OnOffButton button("switch");
    EXPECT_EQ(button.getWidth(), 50);
    EXPECT_EQ(button.getHeight(), 17);
    EXPECT_EQ(button.getNormalImage().getWidth(), 50);
}

TEST(BlinkImageButtonPhase, TurnsAndStaysInItsRange)
{
    // Both variables are changed by the call: the phase moves by the step, and the step changes
    // sign at the end of the range.
    double phase = 0.0, step = 0.05;
    for (int tick = 1; tick <= 19; ++tick)
        BlinkImageButton::advancePhase(phase, step);
    EXPECT_GT(step, 0.0) << "not yet turned at tick 19";
    BlinkImageButton::advancePhase(phase, step);
    EXPECT_LT(step, 0.0) << "turns at tick 20";
    // Adding 0.05 twenty times in floating point ends just above 1, so the expected value is the
    // rounded sum and not 1 itself.
    EXPECT_DOUBLE_EQ(phase, 1.0000000000000002);

    BlinkImageButton button("blink");
    button.setImages(true, false, true, vxtest::solidImage(20, 10, juce::Colours::grey), 1.0f, {}, {}, 1.0f,
                     {}, {}, 1.0f, {});
    button.setToggleState(true, juce::dontSendNotification);
    double low = 1.0, high = 0.0;
    // A full cycle is 20 ticks up and 20 down, so 400 ticks make ten cycles and would show any
    // drift out of the range. At tick 40 the phase is back at 0 but for rounding.
    for (int tick = 1; tick <= 400; ++tick)
    {
        button.timerCallback();
        const double alpha = BlinkImageButton::getGlowAlpha(button.getBlinkPhase());
        low = std::min(low, alpha);
        high = std::max(high, alpha);
        if (tick == 40)
        {
            EXPECT_NEAR(button.getBlinkPhase(), 0.0, 1e-9);
        }
    }
    // The glow must stay between 0.1 and 0.45, with a small allowance for rounding at either end.
    EXPECT_GE(low, 0.1 - 1e-9);
    EXPECT_LE(high, 0.45 + 1e-9);
    button.setToggleState(false, juce::dontSendNotification);
}
} // namespace
