// The effect page in a window under Xvfb: photographed for types 0, 2, 21
// and 9 scrolled to its bottom, with text in the titles, value labels and
// the type box; and the type box stepped by xdotool's wheel.

#include "common/GUI/EffectPage/EffectEditComponent.h"
#include "common/GUI/EffectPage/EffectParameterEditComponent.h"
#include "common/GUI/EffectPage/EffectParameterKnob.h"
#include "common/GUI/EffectPage/EffectPopupParameterKnob.h"
#include "tests/GUI/EffectPage/EffectPageFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
constexpr int kGenerousMs = 20000;

class EffectPageWindow : public vxtest::EffectPageFixture
{
protected:
    void SetUp() override
    {
        EffectPageFixture::SetUp();
        page = std::make_unique<EffectEditComponent>();
        window = std::make_unique<vxtest::SnapshotWindow>(*page, EffectEditComponent::kWidth,
                                                          EffectEditComponent::kHeight);
        takeMessages();
    }
    void TearDown() override
    {
        window.reset();
        page.reset();
        EffectPageFixture::TearDown();
    }

    void setType(int type)
    {
        accessor()->setEffectType(effect(), type);
        deliver(*page, MessageDataChanged);
        deliver(*page->getParameterPanel(), MessageDataChanged);
        takeMessages();
    }

    /** A part of a child's area in page coordinates. */
    juce::Rectangle<int> inPage(juce::Component& child, juce::Rectangle<int> area) const
    {
        return page->getLocalArea(&child, area);
    }

    /** Light ink (text) on the dark page. */
    static int lightInk(const juce::Image& image, juce::Rectangle<int> area)
    {
        return vxtest::countPixels(image, area, [](juce::Colour c) { return c.getBrightness() > 0.7f; });
    }
    /** Dark ink (text) on the light box field. */
    static int darkInk(const juce::Image& image, juce::Rectangle<int> area)
    {
        return vxtest::countPixels(image, area, [](juce::Colour c) { return c.getBrightness() < 0.35f; });
    }

    /** The page's picture, with the text checks of every control in view. */
    juce::Image photograph(const juce::String& name)
    {
        const auto image = vxtest::renderComponent(*page);
        vxtest::saveSnapshot(image, name);
        EXPECT_EQ(image.getWidth(), 560);
        EXPECT_EQ(image.getHeight(), 400);
        auto& typeBox = *page->findChild("effect type");
        EXPECT_GT(darkInk(image, typeBox.getBounds().withWidth(120).reduced(2)), 20) << name;

        auto* panel = page->getParameterPanel();
        const auto viewArea = page->getViewport().getBounds();
        for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
        {
            auto* control = panel->getControl(i);
            if (control == nullptr || !control->isVisible())
                continue;
            const auto title = inPage(*control, {4, 0, 100, 11});
            if (!viewArea.contains(inPage(*control, control->getLocalBounds())))
                continue;
            EXPECT_GT(lightInk(image, title), 8) << name << " title " << i;
            if (auto* knob = dynamic_cast<EffectParameterKnob*>(control))
            {
                EXPECT_GT(lightInk(image, inPage(*control, knob->getValueLabel().getBounds())), 8)
                    << name << " value " << i;
            }
            if (auto* popup = dynamic_cast<EffectPopupParameterKnob*>(control))
            {
                EXPECT_GT(darkInk(image, inPage(*control, popup->getComboBox().getBounds().withWidth(120))),
                          8)
                    << name << " list " << i;
            }
        }
        return image;
    }

    std::unique_ptr<EffectEditComponent> page;
    std::unique_ptr<vxtest::SnapshotWindow> window;
};

TEST_F(EffectPageWindow, PhotographedForEffectOffFilterAndLooper)
{
    for (int type : {0, 2, 21})
    {
        setType(type);
        photograph("effect-page-type-" + juce::String(type));
    }
    setType(0);
    const auto off = vxtest::renderComponent(*page);
    // Effect Off has no controls: the well below the boxes stays plain.
    EXPECT_EQ(page->getParameterPanel()->getHeight(), 26);
    EXPECT_EQ(lightInk(off, {20, 150, 500, 200}), 0);
}

TEST_F(EffectPageWindow, AutoPanningDelayScrollsToItsBottom)
{
    setType(9);
    auto& viewport = page->getViewport();
    EXPECT_TRUE(viewport.isVerticalScrollBarShown());
    EXPECT_FALSE(viewport.isHorizontalScrollBarShown());
    viewport.setViewPosition(0, 376 - viewport.getViewHeight());
    EXPECT_EQ(viewport.getViewPositionY(), 376 - viewport.getViewHeight());
    photograph("effect-page-type-9-bottom");
    // The last row (slot 19) is in view.
    auto* last = page->getParameterPanel()->getControl(18);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(viewport.getBounds().contains(inPage(*last, last->getLocalBounds())));
}

TEST_F(EffectPageWindow, WheelNotchesStepTheTypeBoxOneTypeEach)
{
    setType(0);
    auto& typeBox = *page->findChild("effect type");
    ASSERT_TRUE(vxtest::pumpUntil([&typeBox] { return typeBox.isShowing(); }, kGenerousMs));
    const auto centre = typeBox.getScreenBounds().getCentre();
    ASSERT_TRUE(vxtest::runXdotool({"mousemove", "--sync", juce::String(centre.x), juce::String(centre.y)}));
    // Button 5 is one notch down; each notch is let through before the next.
    for (int notch = 1; notch <= 3; ++notch)
    {
        ASSERT_TRUE(vxtest::runXdotool({"click", "5"}));
        ASSERT_TRUE(vxtest::pumpUntil([this, notch] { return accessor()->getEffectType(effect()) == notch; },
                                      kGenerousMs));
    }
    takeMessages();
    EXPECT_EQ(accessor()->getEffectType(effect()), 3);
    EXPECT_EQ(undoSteps(), 3);
    EXPECT_EQ(page->getParameterPanel()->getEffectTypeShown(), 3);
}
} // namespace
