/*
 * Checks the sample page's knobs without their panel. The first tests call the static conversions
 * between typed text and knob value directly, since these need no knob. The later ones build whole
 * knobs on the control services and check their listeners, drag style, layout and painting. One
 * rule ties the conversions together: reading a knob's own text back must give the same text,
 * though not always the same value.
 */
#include <memory>
#include <vector>

#include "common/Base/StringTable.h"
#include "common/GUI/Controls/ParameterKnobListener.h"
#include "common/GUI/SamplePage/SampleCenterParameterKnob.h"
#include "common/GUI/SamplePage/SampleEditLookAndFeel.h"
#include "common/GUI/SamplePage/SampleLevelParameterKnob.h"
#include "common/GUI/SamplePage/SamplePanParameterKnob.h"
#include "common/GUI/SamplePage/SamplePitchParameterKnob.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using Services = vxtest::ControlServices;

// One typed text and the knob value it must give.
struct TextCase
{
    const char* text;
    double value;
};

TEST(SampleKnobText, LevelFromText)
{
    // The rows agree with taking the first table entry that is not below the typed level. -23.7
    // gives 52, whose entry is -23.5, and 0.2 gives 104, whose entry is 0.5, although 0.0 is
    // nearer. Zero itself gives 101, the middle of the five entries from 99 to 103 that hold 0.0.
    // Levels past either end give 0 or 127, and a text without a number gives 101.
    const TextCase cases[] = {
        {"0", 101},   {"-inf", 0},  {"-INF dB", 0}, {"-80", 0},    {"-74", 1},       {"-23.7", 52},
        {"-0.3", 99}, {"0.2", 104}, {"20", 127},    {"loud", 101}, {" -24 dB ", 51}, {"+12.0 dB", 127},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SampleLevelParameterKnob::levelValue(c.text), c.value) << c.text;
}

TEST(SampleKnobText, TuneFromTextAndBack)
{
    // Spaces, a plus sign and trailing letters are tolerated, and a text without a number gives
    // 62, the value for 0. The two longest numbers do not fit in 32 and 64 bits; they must still
    // end at the limits, 126 and 0, and not wrap round.
    const TextCase cases[] = {{"0", 62},   {"-52", 12},           {"57", 118},
                              {"99", 126}, {"200", 126},          {"-200", 0},
                              {"x", 62},   {" +57", 118},         {"12.7", 78},
                              {"-7x", 55}, {"999999999999", 126}, {"-99999999999999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SamplePitchParameterKnob::tuneValue(c.text), c.value) << c.text;
    EXPECT_EQ(SamplePitchParameterKnob::tuneText(12), "-50");
    // Text and value are not one to one: typing 57 gives 118, which then reads 60.
    EXPECT_EQ(SamplePitchParameterKnob::tuneText(118), "60");
    // Values 0 to 2 share the text -99, and 62 to 66 share 0. Typing such a text gives the lowest
    // value of its group, as 0 gives 62 above.
    for (int v = 0; v <= 2; ++v)
        EXPECT_EQ(SamplePitchParameterKnob::tuneText(v), "-99");
    for (int v = 62; v <= 66; ++v)
        EXPECT_EQ(SamplePitchParameterKnob::tuneText(v), "0");
    EXPECT_EQ(SamplePitchParameterKnob::tuneText(126), "99");
    EXPECT_EQ(SamplePitchParameterKnob::tuneText(127), "99");
}

TEST(SampleKnobText, PanFromTextAndBack)
{
    // The centre is 64, and the number is added to it or taken from it: L10 gives 64 - 10 = 54, r5
    // gives 64 + 5 = 69. L80 would give -16 and R80 144, so they stop at 0 and 127. A minus sign
    // works like L, and case and spaces do not matter.
    const TextCase cases[] = {{"L10", 54}, {"r5", 69}, {"-10", 54}, {"10", 74},   {"cnt", 64}, {"CNT", 64},
                              {"L80", 0},  {"x", 64},  {"", 0},     {"R80", 127}, {" l 3", 61}};
    for (const auto& c : cases)
        EXPECT_EQ(SamplePanParameterKnob::panValue(c.text), c.value) << "'" << c.text << "'";
    // 0 lies 64 steps left of the centre, but the text stops at 63, so 0 and 1 read the same.
    EXPECT_EQ(SamplePanParameterKnob::panText(0), "L63");
    EXPECT_EQ(SamplePanParameterKnob::panText(1), "L63");
    EXPECT_EQ(SamplePanParameterKnob::panText(64), "CNT");
    EXPECT_EQ(SamplePanParameterKnob::panText(127), "R63");
}

TEST(SampleKnobText, DbTableFollowsItsSteps)
{
    // The steps are 1 dB from entry 1 to 51 (-74 to -24), 0.5 dB up to entry 98, flat at 0.0 from
    // 99 to 103, then 0.5 dB again: 23 steps from 0.5 at 104 reach 12.0 at 127.
    EXPECT_EQ(SampleLevelParameterKnob::m_dbValue[1], -74.0);
    EXPECT_EQ(SampleLevelParameterKnob::m_dbValue[51], -24.0);
    EXPECT_EQ(SampleLevelParameterKnob::m_dbValue[52], -23.5);
    EXPECT_EQ(SampleLevelParameterKnob::m_dbValue[98], -0.5);
    for (int i = 99; i <= 103; ++i)
        EXPECT_EQ(SampleLevelParameterKnob::m_dbValue[i], 0.0);
    EXPECT_EQ(SampleLevelParameterKnob::m_dbValue[104], 0.5);
    EXPECT_EQ(SampleLevelParameterKnob::m_dbValue[127], 12.0);
}

/** text(value(text(v))) = text(v) for every knob value, with the shipped level list. */
TEST_F(Services, EveryKnobTextReadsBackToItself)
{
    const StringTable table("ParameterStrings");
    // The list needs one string for each value from 0 to 127; a shorter one would make the loop
    // below meaningless.
    ASSERT_EQ(table.getNumStrings("AmpLevel"), 128);
    for (int v = 0; v <= 127; ++v)
    {
        const auto level = SampleLevelParameterKnob::levelText(&table, v);
        // Texts are compared, not values, because several values may share one text: pan 0 reads
        // L63 and may come back as 1.
        EXPECT_EQ(SampleLevelParameterKnob::levelText(&table, SampleLevelParameterKnob::levelValue(level)),
                  level)
            << v;
        const auto tune = SamplePitchParameterKnob::tuneText(v);
        EXPECT_EQ(SamplePitchParameterKnob::tuneText(SamplePitchParameterKnob::tuneValue(tune)), tune) << v;
        const auto pan = SamplePanParameterKnob::panText(v);
        EXPECT_EQ(SamplePanParameterKnob::panText(SamplePanParameterKnob::panValue(pan)), pan) << v;
    }
    SampleParameterKnob plain("plain");
    SampleCenterParameterKnob centre("centre");
    // The cast gives both entries the same pointer type, which the braced list needs. The range
    // from -63 also takes in negative texts.
    for (auto* knob : {&plain, static_cast<SampleParameterKnob*>(&centre)})
        for (int v = -63; v <= 127; ++v)
        {
            const auto text = knob->getTextFromValue(v);
            EXPECT_EQ(knob->getTextFromValue(knob->getValueFromText(text)), text) << v;
        }
}

// Keeps the knob's value at each call, in order, so a test can check both how often it was told
// and what.
class CountingListener : public ParameterKnobListener
{
public:
    void knobValueChanged(ParameterKnob* knob) override { values.push_back(knob->getValue()); }
    std::vector<double> values;
};

TEST_F(Services, RefreshTellsNoListenerTypingAndDraggingDo)
{
    SampleCenterParameterKnob knob("Semitone");
    CountingListener listener;
    // Added before the range and the value are set, so a notification from either would be caught.
    knob.addListener(&listener);
    knob.setRange(-24, 24, 1);
    EXPECT_EQ(knob.getSlider().getMinimum(), -24.0);
    EXPECT_EQ(knob.getSlider().getMaximum(), 24.0);
    knob.setValue(12);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_EQ(knob.getValueLabel().getText(), "12");
    EXPECT_EQ(knob.getSlider().getValue(), 12.0);

    // The knob passes 30 on although its range ends at 24; limiting the value is left to the
    // listener.
    knob.getValueLabel().setText("30", juce::sendNotificationSync);
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(listener.values.back(), 30.0);
    // Plays the part of a listener that writes the limited value back. It must stay silent too:
    // the count of 2 after the slider's move leaves no room for a call from here.
    knob.setValue(24);
    EXPECT_EQ(knob.getValueLabel().getText(), "24");

    knob.getSlider().setValue(-3, juce::sendNotificationSync);
    ASSERT_EQ(listener.values.size(), 2u);
    EXPECT_EQ(listener.values.back(), -3.0);
    EXPECT_EQ(knob.getValueLabel().getText(), "-3");
    // The listener is declared after the knob and so destroyed before it; removing it keeps the
    // knob from holding a dangling pointer.
    knob.removeListener(&listener);
}

TEST_F(Services, DragTypeSetsTheSliderStyle)
{
    SamplePanParameterKnob knob("Pan");
    // Rotary follows a circular movement of the mouse round the knob, RotaryVerticalDrag a
    // movement up and down.
    knob.setDragType(ParameterKnob::dragCircular);
    EXPECT_EQ(knob.getSlider().getSliderStyle(), juce::Slider::Rotary);
    knob.setDragType(ParameterKnob::dragLinear);
    EXPECT_EQ(knob.getSlider().getSliderStyle(), juce::Slider::RotaryVerticalDrag);
}

TEST_F(Services, KnobStripsAndLayout)
{
    SampleParameterKnob plain("Decay");
    SamplePitchParameterKnob tune("Tune");
    SamplePanParameterKnob pan("Pan");
    EXPECT_EQ(plain.getSlider().getFrameCount(), 128);
    // The tune strip has 127 frames where the other two have 128.
    EXPECT_EQ(tune.getSlider().getFrameCount(), 127);
    EXPECT_EQ(pan.getSlider().getFrameCount(), 128);
    // The layout does not shrink with the height: in a knob 34 high the slider keeps its 36 by 36
    // square.
    plain.setSize(96, 34);
    EXPECT_EQ(plain.getValueLabel().getBounds(), juce::Rectangle<int>(1, 11, 50, 17));
    EXPECT_EQ(plain.getSlider().getBounds(), juce::Rectangle<int>(57, 0, 36, 36));
}

TEST_F(Services, KnobsPaintTheirValueBoxAndText)
{
    SampleLevelParameterKnob level("Level");
    level.setRange(0, 127, 1);
    level.setValue(101);
    level.setSize(96, 36);
    const auto image = vxtest::renderComponent(level);
    vxtest::saveSnapshot(image, "sample-knob-level");
    EXPECT_EQ(image.getWidth(), 96);
    EXPECT_EQ(image.getHeight(), 36);
    // Black text on the light value box.
    EXPECT_GT(vxtest::countPixels(image, {4, 12, 44, 15},
                                  [](juce::Colour c)
                                  { return c.getAlpha() > 200 && c.getBrightness() < 0.3f; }),
              10);
    // The knob strip is drawn beside it.
    EXPECT_GT(vxtest::countPixels(image, {57, 0, 36, 36}, [](juce::Colour c) { return c.getAlpha() > 0; }),
              200);
}

TEST(SampleEditLookAndFeelTest, SliderTextBoxInSmallPlainFont)
{
    SampleEditLookAndFeel lookAndFeel;
    juce::Slider slider;
    // The look and feel hands over a new label that the caller must delete, hence the unique_ptr.
    std::unique_ptr<juce::Label> label(lookAndFeel.createSliderTextBox(slider));
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 11.5f);
    EXPECT_FALSE(label->getFont().isBold());
    EXPECT_EQ(lookAndFeel.findColour(juce::TextEditor::focusedOutlineColourId),
              juce::Colours::transparentBlack);
}
} // namespace
