/*
 * Checks the drawing rules of the custom look and feel and the wheel handling of the combo box.
 * Rules that are static functions are called directly with tables of inputs and expected results,
 * while the drawing is judged by rendering a component to an image and reading or counting its
 * pixels. The wheel is tested twice: first the function that picks the target index, then a real
 * box that receives events. Where a test installs its own look and feel, it detaches it again at
 * the end, because JUCE only refers to the object and does not own it.
 */
#include "common/GUI/Controls/CustomComboBox.h"
#include "common/GUI/Controls/CustomLookAndFeel.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using Services = vxtest::ControlServices;

TEST(LookAndFeel, BaseColourFollowsFocusOverAndDown)
{
    // focus, over, down -> saturation factor, contrast amount (0 = none)
    struct Case
    {
        bool focus, over, down;
        float saturation, contrast;
    };
    // A press takes precedence over hovering: the rows with both set expect contrast 0.2, the same
    // as a press alone, and not a sum of 0.3. Focus changes the saturation factor only, so the two
    // effects are independent.
    const Case cases[] = {
        {false, false, false, 0.9f, 0.0f}, {false, true, false, 0.9f, 0.1f}, {false, false, true, 0.9f, 0.2f},
        {false, true, true, 0.9f, 0.2f},   {true, false, false, 1.3f, 0.0f}, {true, true, false, 1.3f, 0.1f},
        {true, false, true, 1.3f, 0.2f},   {true, true, true, 1.3f, 0.2f},
    };
    const juce::Colour colour(0xFF4070A0);
    for (const auto& c : cases)
    {
        // The order matters: the saturation is scaled first and the contrast is then applied to
        // that result. The comparison is of exact ARGB values, so the expected colour has to be
        // built in the same sequence.
        auto expected = colour.withMultipliedSaturation(c.saturation);
        if (c.contrast > 0.0f)
            expected = expected.contrasting(c.contrast);
        EXPECT_EQ(createBaseColour(colour, c.focus, c.over, c.down).getARGB(), expected.getARGB())
            << c.focus << c.over << c.down;
    }
    // Focus makes the colour more saturated than without it; a press moves it
    // further from the plain colour than hovering does.
    EXPECT_GT(createBaseColour(colour, true, false, false).getSaturation(),
              createBaseColour(colour, false, false, false).getSaturation());
    // The distances are absolute because contrasting() moves towards black or white depending on
    // the colour it starts from, so the brightness may go either way.
    const float plain = createBaseColour(colour, false, false, false).getBrightness();
    EXPECT_GT(std::abs(createBaseColour(colour, false, false, true).getBrightness() - plain),
              std::abs(createBaseColour(colour, false, true, false).getBrightness() - plain));
}

TEST_F(Services, DisabledButtonIsDrawnHalfTransparent)
{
    CustomLookAndFeel lookAndFeel;
    juce::TextButton button("b");
    button.setLookAndFeel(&lookAndFeel);
    button.setSize(60, 20);
    // Uses countPixels only to visit the pixels: the lambda always returns false, the count is
    // discarded, and the highest alpha is collected through the captured reference. An image
    // without visited pixels gives 0.
    auto maxAlpha = [](const juce::Image& image)
    {
        int alpha = 0;
        vxtest::countPixels(image, image.getBounds(),
                            [&alpha](juce::Colour c)
                            {
                                alpha = std::max(alpha, static_cast<int>(c.getAlpha()));
                                return false;
                            });
        return alpha;
    };
    const auto enabled = vxtest::renderComponent(button);
    // The enabled button must reach full opacity somewhere, otherwise the lower maximum of the
    // disabled one would prove nothing.
    EXPECT_EQ(maxAlpha(enabled), 255);
    button.setEnabled(false);
    const auto disabled = vxtest::renderComponent(button);
    // the glass body halves its alpha; its layers overlap, so the sum stays below opaque
    EXPECT_LT(maxAlpha(disabled), 200);
    // A single point in the body is compared with itself in both states. An enabled alpha of 255
    // would give 127 as the target, so 111 to 143 would pass, which leaves room for rounding in
    // the overlapping layers.
    EXPECT_NEAR(disabled.getPixelAt(30, 16).getAlpha(), enabled.getPixelAt(30, 16).getAlpha() / 2, 16);
    button.setLookAndFeel(nullptr);
}

TEST(LookAndFeel, TextIndentAndOutlines)
{
    // 11 and 12 pin the step at which the indent reaches 4, and 40 shows that it does not grow
    // beyond that.
    EXPECT_EQ(CustomLookAndFeel::getButtonTextVerticalIndent(11), 3);
    EXPECT_EQ(CustomLookAndFeel::getButtonTextVerticalIndent(12), 4);
    EXPECT_EQ(CustomLookAndFeel::getButtonTextVerticalIndent(40), 4);
    EXPECT_EQ(CustomLookAndFeel::getButtonTextVerticalIndent(5), 2);
    // corner 10: 2 + 5 alone, 2 + 2 when connected; the font bound wins when smaller
    EXPECT_EQ(CustomLookAndFeel::getButtonTextSideIndent(8, 10, false), 7);
    EXPECT_EQ(CustomLookAndFeel::getButtonTextSideIndent(8, 10, true), 4);
    EXPECT_EQ(CustomLookAndFeel::getButtonTextSideIndent(3, 10, false), 3);
    // The first flag decides most: with it set, either of the other two raises the outline from
    // 0.7 to 1.2. Without it the result is 0.4 even when both others are set.
    EXPECT_FLOAT_EQ(CustomLookAndFeel::getButtonOutlineThickness(true, true, false), 1.2f);
    EXPECT_FLOAT_EQ(CustomLookAndFeel::getButtonOutlineThickness(true, false, true), 1.2f);
    EXPECT_FLOAT_EQ(CustomLookAndFeel::getButtonOutlineThickness(true, false, false), 0.7f);
    EXPECT_FLOAT_EQ(CustomLookAndFeel::getButtonOutlineThickness(false, true, true), 0.4f);
}

TEST(ComboBoxWheel, StepsOneItemWithoutWrapping)
{
    const float notch = 50.0f / 256.0f;
    struct Case
    {
        int current, count;
        float delta;
        int expected;
    };
    // A negative delta asks for the next item and a positive one for the previous. An expected -1
    // means that there is no item to go to: at either end, for a zero delta or in an empty list.
    // With nothing selected, a step forwards starts at item 0 and a step backwards does nothing.
    const Case cases[] = {
        {-1, 3, -notch, 0}, {-1, 3, notch, -1}, {0, 3, notch, -1}, {0, 3, -notch, 1},
        {1, 3, notch, 0},   {2, 3, -notch, -1}, {1, 3, 0.0f, -1},  {-1, 0, -notch, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomComboBox::getWheelTargetIndex(c.current, c.count, c.delta), c.expected)
            << c.current << " " << c.delta;
}

TEST(ComboBoxWheel, OnlyItsOwnEventsWhileEnabled)
{
    const float notch = 50.0f / 256.0f;
    CustomComboBox box("box");
    // The item ids start at 1 because JUCE reserves id 0 for "nothing selected". The checks below
    // use indices, which start at 0.
    box.addItemList({"one", "two", "three"}, 1);
    box.setSize(120, 20);
    // The box's text label is an internal child without an accessor used here, so it is found by
    // its type. It serves later as the origin of a wheel event.
    juce::Label* label = nullptr;
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*>(child))
            label = l;
    ASSERT_NE(label, nullptr);

    // Nothing is selected yet, so the first step forwards lands on index 0 and not on 1.
    vxtest::sendWheel(box, box, -notch);
    EXPECT_EQ(box.getSelectedItemIndex(), 0);
    vxtest::sendWheel(box, box, -notch);
    EXPECT_EQ(box.getSelectedItemIndex(), 1);
    vxtest::sendWheel(box, box, notch);
    EXPECT_EQ(box.getSelectedItemIndex(), 0);
    // Already at the first item: the selection must neither wrap to the last item nor be cleared.
    vxtest::sendWheel(box, box, notch);
    EXPECT_EQ(box.getSelectedItemIndex(), 0);

    // The same step sent from the box itself moved the selection from 0 to 1 above, so staying at
    // 0 shows that the event's origin is what counts.
    vxtest::sendWheel(box, *label, -notch);
    EXPECT_EQ(box.getSelectedItemIndex(), 0) << "an event from the text label";

    box.setEnabled(false);
    vxtest::sendWheel(box, box, -notch);
    EXPECT_EQ(box.getSelectedItemIndex(), 0) << "disabled";
    // Enabled again so that the last check depends on the end of the list and not on the disabled
    // state.
    box.setEnabled(true);

    box.setSelectedItemIndex(2, juce::dontSendNotification);
    vxtest::sendWheel(box, box, -notch);
    EXPECT_EQ(box.getSelectedItemIndex(), 2) << "last item";
}

TEST(ComboBoxDrawing, DisabledBoxHasNoArrows)
{
    CustomLookAndFeel lookAndFeel;
    CustomComboBox box("box");
    box.setLookAndFeel(&lookAndFeel);
    box.addItemList({"one", "two"}, 1);
    box.setSize(120, 24);
    const juce::Colour arrow(CustomLookAndFeel::kComboArrowColour);
    // This count is the control for the next one: it shows that the arrow colour can be found at
    // all in the enabled box.
    EXPECT_GT(vxtest::countColour(vxtest::renderComponent(box), box.getLocalBounds(), arrow), 4);
    box.setEnabled(false);
    EXPECT_EQ(vxtest::countColour(vxtest::renderComponent(box), box.getLocalBounds(), arrow), 0);
    box.setLookAndFeel(nullptr);
}

// Supplies one menu name for the bar to draw. The menu has no items, since the test never opens
// it.
class EmptyMenu : public juce::MenuBarModel
{
public:
    juce::StringArray getMenuBarNames() override { return {"File"}; }
    juce::PopupMenu getMenuForIndex(int, const juce::String&) override { return {}; }
    void menuItemSelected(int, int) override {}
};

TEST_F(Services, MenuBarIsTwentyHighInLightGrey)
{
    CustomLookAndFeel lookAndFeel;
    // The window creates its menu bar itself, so the look and feel is installed as the default,
    // and before the window exists.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    EmptyMenu menu;
    {
        // The window lives in an inner scope so that it is gone before the default look and feel
        // is reset.
        juce::DocumentWindow window("w", juce::Colours::darkgrey, 0);
        window.setMenuBar(&menu);
        window.setSize(200, 100);
        auto* bar = window.getMenuBarComponent();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getHeight(), 20);
        const auto image = vxtest::renderComponent(*bar);
        // Three pixels from the right edge and halfway down, well away from the menu name at the
        // left, so the plain background is read.
        EXPECT_EQ(image.getPixelAt(bar->getWidth() - 3, 10).getARGB(), CustomLookAndFeel::kMenuBarColour);
        EXPECT_GT(vxtest::countInk(image, {0, 0, 60, 20}, juce::Colour(CustomLookAndFeel::kMenuBarColour)),
                  10)
            << "the menu name is drawn";
        window.setMenuBar(nullptr);
    }
    // Null restores JUCE's own default, so later tests do not use an object that ends with this
    // function.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
} // namespace
