// One window with the shared controls in each of their states, photographed
// under Xvfb: look at build/.../screenshots/controls-harness.png.

#include "common/Core/Utilities.h"
#include "common/GUI/Controls/BlinkImageButton.h"
#include "common/GUI/Controls/CustomComboBox.h"
#include "common/GUI/Controls/CustomLookAndFeel.h"
#include "common/GUI/Controls/ImageKnob.h"
#include "common/GUI/Controls/OnOffButton.h"
#include "common/GUI/Controls/PeakMeterBar.h"
#include "common/GUI/Controls/PeakMeterMonoComponent.h"
#include "common/GUI/Controls/StereoPeakMeter.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// Painted under all the controls and also handed to countInk as the colour that is not ink, so
// both uses must share this one value.
const juce::Colour kBackground(0xFF2A2C30);

/** A text button that paints itself as if under the mouse or pressed. */
class PosedButton : public juce::TextButton
{
public:
    PosedButton(const juce::String& caption, bool over, bool down)
        : juce::TextButton(caption), m_over(over), m_down(down)
    {
    }
    // The flags JUCE passes are ignored in favour of the stored pose, so a still picture shows the
    // over and down looks with no pointer on the button.
    void paintButton(juce::Graphics& g, bool, bool) override
    {
        juce::TextButton::paintButton(g, m_over, m_down);
    }

private:
    bool m_over, m_down;
};

class Harness : public juce::Component
{
public:
    Harness()
    {
        const char* names[] = {"NORMAL", "OVER", "DOWN", "DISABLED"};
        for (int i = 0; i < 4; ++i)
        {
            // i == 1 poses the button as under the mouse and i == 2 as pressed. The vector holds
            // pointers, so the reference and the child registered below stay valid when the vector
            // grows.
            auto& b = *buttons.emplace_back(std::make_unique<PosedButton>(names[i], i == 1, i == 2));
            b.setEnabled(i != 3);
            b.setBounds(10 + i * 90, 10, 80, 22);
            addAndMakeVisible(b);
        }
        // The three boxes are ticked, ticked but disabled, and off: only index 2 is unticked and
        // only index 1 is disabled.
        for (int i = 0; i < 3; ++i)
        {
            auto& t = *ticks.emplace_back(std::make_unique<juce::ToggleButton>(i == 2 ? "off" : "ticked"));
            t.setToggleState(i != 2, juce::dontSendNotification);
            t.setEnabled(i != 1);
            t.setColour(juce::ToggleButton::textColourId, juce::Colours::white);
            t.setBounds(10 + i * 90, 42, 80, 20);
            addAndMakeVisible(t);
        }
        // Ids start at 1 because JUCE keeps 0 for no selection, whereas the selection below goes
        // by index, so 1 picks REVERB.
        combo.addItemList({"DELAY", "REVERB", "CHORUS"}, 1);
        combo.setSelectedItemIndex(1, juce::dontSendNotification);
        combo.setBounds(280, 42, 120, 20);
        addAndMakeVisible(combo);

        const auto strip = getImage("ParameterKnob");
        for (int i = 0; i < 3; ++i)
        {
            auto& k = *knobs.emplace_back(std::make_unique<ImageKnob>("knob", strip, 128));
            k.setRange(0, 127, 1);
            // Gives 0, 63.5 and 127: both ends of the range and its middle.
            k.setValue(i * 63.5);
            k.setKnobImage(strip, 128);
            // Only the position is set, as the knob takes its size from a frame of the strip.
            // Frames 36 wide at a pitch of 46 leave gaps of 10.
            k.setTopLeftPosition(10 + i * 46, 74);
            addAndMakeVisible(k);
        }
        onButton.setToggleState(true, juce::dontSendNotification);
        onButton.setTopLeftPosition(160, 84);
        offButton.setTopLeftPosition(220, 84);
        addAndMakeVisible(onButton);
        addAndMakeVisible(offButton);
        // The first true sizes the button to its normal image, so only a position is needed later.
        // The overlay is white at alpha 0x38, 56 of 255, which tints the over and down looks.
        blink.setImages(true, false, true, getImage("ButtonOn"), 1.0f, {}, getImage("ButtonOn"), 1.0f,
                        juce::Colour(0x38FFFFFF), getImage("ButtonOn"), 1.0f, juce::Colour(0x38FFFFFF));
        blink.setToggleState(true, juce::dontSendNotification);
        // The timer cannot fire while the constructor runs, so its ticks are made by hand. At 0.05
        // a tick, ten of them bring the phase to about 0.5, half way to its turn.
        for (int i = 0; i < 10; ++i)
            blink.timerCallback();
        blink.setTopLeftPosition(280, 84);
        addAndMakeVisible(blink);

        const float levels[] = {-30.0f, -6.0f, 3.0f};
        for (int i = 0; i < 3; ++i)
        {
            auto& m = *meters.emplace_back(std::make_unique<PeakMeterBar>(-60, 6, 6));
            m.SetValue(levels[i]);
            m.setBounds(10, 124 + i * 12, 132, 8);
            addAndMakeVisible(m);
        }
        const float stereoLevels[] = {-6.0f, 3.0f};
        stereo.SetValue(stereoLevels);
        stereo.setBounds(160, 120, 240, 36);
        addAndMakeVisible(stereo);
        mono.setPeakLevel(-3.0f);
        mono.setBounds(10, 166, 127, 10);
        addAndMakeVisible(mono);
    }

    void paint(juce::Graphics& g) override { g.fillAll(kBackground); }

    // Components cannot be copied or moved, hence the pointers. The members are public so that the
    // test can measure them one by one.
    std::vector<std::unique_ptr<PosedButton>> buttons;
    std::vector<std::unique_ptr<juce::ToggleButton>> ticks;
    CustomComboBox combo{"combo"};
    std::vector<std::unique_ptr<ImageKnob>> knobs;
    OnOffButton onButton{"on"}, offButton{"off"};
    BlinkImageButton blink{"blink"};
    std::vector<std::unique_ptr<PeakMeterBar>> meters;
    StereoPeakMeter stereo;
    PeakMeterMonoComponent mono{true};
};

using ControlsHarness = vxtest::ControlServices;

TEST_F(ControlsHarness, EveryControlInEveryState)
{
    CustomLookAndFeel lookAndFeel;
    // Set before the controls exist, so that they are built and drawn with it.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    {
        // The inner block destroys the window and the controls before the look and feel they draw
        // with is withdrawn and destroyed.
        Harness harness;
        vxtest::SnapshotWindow window(harness, 410, 186);
        const auto image = vxtest::renderComponent(window.getWindow());
        vxtest::saveSnapshot(image, "controls-harness");
        // The picture has one pixel per unit, which lets the checks below use component bounds
        // directly as pixel areas.
        EXPECT_EQ(image.getWidth(), 410);
        EXPECT_EQ(image.getHeight(), 186);

        for (auto& k : harness.knobs)
            EXPECT_EQ(k->getBounds().getWidth(), 36);
        // Nothing in Harness sizes the switch, so this is the size it gives itself.
        EXPECT_EQ(harness.onButton.getWidth(), 50);
        EXPECT_EQ(harness.onButton.getHeight(), 17);

        // the words of each button: the same button without its text differs
        // in its text area
        for (auto& b : harness.buttons)
        {
            // Each button is rendered alone in its own pose, with and without its caption. More
            // than 20 changed pixels prove the words are visible, on the disabled one too, and the
            // caption is then put back.
            const auto withText = vxtest::renderComponent(*b);
            const auto text = b->getButtonText();
            b->setButtonText({});
            const auto without = vxtest::renderComponent(*b);
            b->setButtonText(text);
            EXPECT_GT(vxtest::countDifferences(withText, without), 20) << text;
        }
        // the scale labels of the stereo meter carry ink
        for (int i = 0; i < harness.stereo.getNumLabels(); ++i)
        {
            auto* label = harness.stereo.getLabel(i);
            // Label bounds are relative to the meter, so they are moved by its position, 160 and
            // 120, to match the picture. The intersection then cuts off whatever would reach past
            // the picture's edge.
            const auto area = label->getBounds().translated(harness.stereo.getX(), harness.stereo.getY());
            EXPECT_GT(vxtest::countInk(image, area.getIntersection(harness.getLocalBounds()), kBackground), 3)
                << label->getText();
        }
        // the on switch is amber, the off one charcoal
        EXPECT_GT(vxtest::countPixels(image, harness.onButton.getBounds(),
                                      [](juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 80; }),
                  200);
        // The same colour test must match nothing here, while the on switch needs over 200 of its
        // 50 x 17 = 850 pixels.
        EXPECT_EQ(vxtest::countPixels(image, harness.offButton.getBounds(),
                                      [](juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 80; }),
                  0);
    }
    // Must come before lookAndFeel leaves scope, or JUCE would keep a default that no longer
    // exists.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
} // namespace
