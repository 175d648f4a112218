// The program's images on a display whose scale is 2: every drawer of a
// generated image fills its logical bounds from the double image, pixel for
// pixel, and from the single one at scale 1.

#include <functional>
#include <memory>

#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/CustomLookAndFeel.h"
#include "common/GUI/Controls/ImageKnob.h"
#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Controls/PanelBackground.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using Services = vxtest::ControlServices;

/** A component that paints with a function. */
class Painted : public juce::Component
{
public:
    explicit Painted(std::function<void(juce::Graphics&)> paintWith) : m_paint(std::move(paintWith)) {}
    void paint(juce::Graphics& g) override { m_paint(g); }

private:
    std::function<void(juce::Graphics&)> m_paint;
};

/** The area of an image as an image of its own. */
juce::Image areaOf(const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getClippedImage(area).createCopy();
}

TEST_F(Services, EveryImageDrawerFillsItsBoundsFromTheImageOfTheDisplaysDensity)
{
    CustomLookAndFeel lookAndFeel;
    struct Case
    {
        const char* what;
        const char* key;
        // The part of the single image the component shows, in its pixels.
        juce::Rectangle<int> shown;
        std::function<std::unique_ptr<juce::Component>(const juce::Image&)> make;
    };
    const Case cases[] = {
        {"image button (a page tab)",
         "TabSampleOn",
         {0, 0, 120, 22},
         [&](const juce::Image& image)
         {
             auto button = std::make_unique<juce::ImageButton>("tab");
             button->setLookAndFeel(&lookAndFeel);
             ImageToggleButton::setPushButtonImages(*button, image, image);
             return std::unique_ptr<juce::Component>(std::move(button));
         }},
        {"film-strip knob, its last frame",
         "ParameterKnob",
         {0, 127 * 36, 36, 36},
         [](const juce::Image& image)
         {
             auto knob = std::make_unique<ImageKnob>("knob", image, 128);
             knob->setRange(0.0, 127.0, 1.0);
             knob->setValue(127.0, juce::dontSendNotification);
             return std::unique_ptr<juce::Component>(std::move(knob));
         }},
        {"panel background",
         "BackgroundBankCommon",
         {0, 0, 560, 80},
         [](const juce::Image& image)
         {
             return std::unique_ptr<juce::Component>(std::make_unique<Painted>(
                 [image](juce::Graphics& g) { PanelBackground::draw(g, image, {}, {}, image.getHeight()); }));
         }},
        {"caption drawn at a place",
         "SampleParameterKnobLabel",
         {0, 0, 52, 19},
         [](const juce::Image& image)
         {
             return std::unique_ptr<juce::Component>(std::make_unique<Painted>(
                 [image](juce::Graphics& g) { DoubleDensityImage::drawAt(g, image, 0, 0); }));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto single = getImage(c.key);
        const auto doubled = DoubleDensityImage::getDouble(single);
        ASSERT_TRUE(single.isValid());
        ASSERT_TRUE(doubled.isValid()) << "the double image is loaded with the single one";
        const auto component = c.make(single);
        component->setBounds(c.shown.withZeroOrigin());
        component->setVisible(true);

        const auto atOne = component->createComponentSnapshot(component->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(vxtest::countDifferences(atOne, areaOf(single, c.shown)), 0);

        const auto atTwo = component->createComponentSnapshot(component->getLocalBounds(), true, 2.0f);
        ASSERT_EQ(atTwo.getWidth(), 2 * c.shown.getWidth());
        EXPECT_EQ(vxtest::countDifferences(atTwo, areaOf(doubled, c.shown * 2)), 0);
        // Which is finer than the single image enlarged: the one a display
        // of scale 2 would otherwise get.
        const auto enlarged = areaOf(single, c.shown).rescaled(atTwo.getWidth(), atTwo.getHeight());
        EXPECT_GT(vxtest::countDifferences(atTwo, enlarged), atTwo.getWidth() * atTwo.getHeight() / 50);
        vxtest::saveSnapshot(atTwo, juce::String("double_density_") + c.key);
        component->setLookAndFeel(nullptr);
    }
    // The browser's file icons are loaded on its scan thread, apart from the
    // image cache, and bring their double images too.
    const auto icon = createPngImage("Icon-File-Bank");
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(DoubleDensityImage::getDouble(icon).getWidth(), 2 * icon.getWidth());
}

TEST(DoubleDensityImage, OnlyAnImageOfTwiceTheSizeTravelsWithItsCopies)
{
    const auto single = vxtest::solidImage(4, 3, juce::Colours::red);
    DoubleDensityImage::attach(single, vxtest::solidImage(8, 5, juce::Colours::blue));
    EXPECT_FALSE(DoubleDensityImage::getDouble(single).isValid());
    DoubleDensityImage::attach(single, vxtest::solidImage(8, 6, juce::Colours::blue));
    const juce::Image handle = single;
    const auto doubled = DoubleDensityImage::getDouble(handle);
    ASSERT_TRUE(doubled.isValid());
    EXPECT_EQ(doubled.getPixelAt(7, 5), juce::Colours::blue);

    // A context of one pixel per unit keeps the single image, one of more takes the double one.
    juce::Image target(juce::Image::ARGB, 16, 12, true);
    juce::Graphics g(target);
    EXPECT_EQ(DoubleDensityImage::pick(g, single).getWidth(), 4);
    g.addTransform(juce::AffineTransform::scale(1.5f));
    EXPECT_EQ(DoubleDensityImage::pick(g, single).getWidth(), 8);
}
} // namespace
