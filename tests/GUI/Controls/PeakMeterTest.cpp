/*
 * Tests level meters by turning decibel values into pixel positions and checking which colour is
 * drawn where. For the bar, each column of a rendered image is classified by its nearest meter
 * colour and the classes are reduced to spans that can be compared with the thresholds. The mono
 * meter is sampled at single pixels, and the stereo meter is checked for its labels, its layout
 * and the way it passes levels on to its two bars.
 */
#include "common/GUI/Controls/PeakMeterBar.h"
#include "common/GUI/Controls/PeakMeterMonoComponent.h"
#include "common/GUI/Controls/StereoPeakMeter.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
const juce::Colour kGreen(PeakMeterBar::kDefaultBarColour), kYellow(PeakMeterBar::kYellowColour),
    kRed(PeakMeterBar::kRedColour);

/** Which of the meter's colours (0 none, 1 green, 2 yellow, 3 red) each
    column of the bar shows, painted over black. */
std::vector<int> columns(PeakMeterBar& bar)
{
    juce::Image image(juce::Image::RGB, bar.getWidth(), bar.getHeight(), true, juce::SoftwareImageType());
    {
        // The Graphics object is confined to this block so that drawing has ended before the
        // pixels are read.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        bar.paintEntireComponent(g, true);
    }
    // The expected colours are blended over black just as the bar is painted, so a translucent
    // meter colour is still recognised. The position in this array is the number returned for a
    // column.
    const juce::Colour candidates[] = {juce::Colours::black, juce::Colours::black.overlaidWith(kGreen),
                                       juce::Colours::black.overlaidWith(kYellow),
                                       juce::Colours::black.overlaidWith(kRed)};
    std::vector<int> out;
    // Only the top row is read, so a column is judged by its first pixel.
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto c = image.getPixelAt(x, 0);
        int best = 0, bestDistance = 1 << 30;
        // Picks the candidate with the smallest sum of channel differences, so small rounding
        // errors from blending do not matter. On a tie the earlier candidate stays, because the
        // comparison is strict.
        for (int i = 0; i < 4; ++i)
        {
            const int d = std::abs(c.getRed() - candidates[i].getRed()) +
                          std::abs(c.getGreen() - candidates[i].getGreen()) +
                          std::abs(c.getBlue() - candidates[i].getBlue());
            if (d < bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        out.push_back(best);
    }
    return out;
}

/** [from, to) of the columns of one colour, or {-1, -1}. */
std::pair<int, int> span(const std::vector<int>& cols, int which)
{
    int from = -1, to = -1;
    for (int x = 0; x < static_cast<int>(cols.size()); ++x)
        if (cols[static_cast<size_t>(x)] == which)
        {
            if (from < 0)
                from = x;
            to = x + 1;
        }
    return {from, to};
}

constexpr int green = 1, yellow = 2, red = 3;

TEST(PeakMeterBarDrawing, ColoursUpToTheLevel)
{
    // 66 dB over 132 pixels gives 2 pixels per dB, so -12 lies at (-12 + 60) * 2 = 96 and 0 at 60
    // * 2 = 120.
    PeakMeterBar bar(-60, 6, 6);
    bar.setSize(132, 6);
    EXPECT_EQ(bar.valueToX(-12.0f), 96);
    EXPECT_EQ(bar.valueToX(0.0f), 120);
    EXPECT_EQ(bar.valueToX(6.0f), 132);

    // At the bottom of the range nothing at all is painted, so this looks for any alpha instead of
    // a certain colour.
    bar.SetValue(-60.0f);
    const auto silent = vxtest::renderComponent(bar);
    EXPECT_EQ(
        vxtest::countPixels(silent, silent.getBounds(), [](juce::Colour c) { return c.getAlpha() != 0; }), 0);

    bar.SetValue(-12.0f);
    auto cols = columns(bar);
    EXPECT_EQ(span(cols, green), std::make_pair(0, 96));
    EXPECT_EQ(span(cols, yellow).first, -1) << "the threshold itself stays green";

    // The full level shows all three zones, and the end of each is the start of the next: 96 and
    // 120 are the thresholds found above.
    bar.SetValue(6.0f);
    cols = columns(bar);
    EXPECT_EQ(span(cols, green), std::make_pair(0, 96));
    EXPECT_EQ(span(cols, yellow), std::make_pair(96, 120));
    EXPECT_EQ(span(cols, red), std::make_pair(120, 132));

    bar.SetValue(0.0f);
    cols = columns(bar);
    EXPECT_EQ(span(cols, yellow), std::make_pair(96, 120));
    EXPECT_EQ(span(cols, red).first, -1) << "the red threshold itself stays yellow";
}

TEST(PeakMeterMonoDrawing, ThresholdsAreInclusive)
{
    PeakMeterMonoComponent meter(true);
    meter.setSize(127, 8); // 2 pixels per dB
    EXPECT_EQ(meter.valueToX(-60.0f), 0);
    EXPECT_EQ(meter.valueToX(-12.0f), 96);
    EXPECT_EQ(meter.valueToX(0.0f), 120);
    EXPECT_EQ(meter.valueToY(0.0f), 7);

    // Renders the meter anew on each call, so it always sees the level set last.
    auto colourAt = [&meter](int x) { return vxtest::renderComponent(meter).getPixelAt(x, 4).getARGB(); };
    meter.setPeakLevel(-12.0f);
    EXPECT_EQ(colourAt(50), juce::Colours::greenyellow.getARGB());
    // One dB above the threshold the bar ends at 49 * 2 = 98, so column 97 lies in the narrow
    // strip just past -12 dB.
    meter.setPeakLevel(-11.0f);
    EXPECT_EQ(colourAt(97), juce::Colours::yellow.getARGB());
    meter.setPeakLevel(0.0f);
    EXPECT_EQ(colourAt(110), juce::Colours::yellow.getARGB());
    // 2 dB reaches column 124, so 122 lies between the red threshold at 120 and the end of the
    // bar.
    meter.setPeakLevel(2.0f);
    EXPECT_EQ(colourAt(122), juce::Colours::red.getARGB());
    EXPECT_EQ(vxtest::renderComponent(meter).getPixelAt(126, 4).getAlpha(), 0x80) << "the outline";

    PeakMeterMonoComponent vertical(false);
    vertical.setSize(20, 20);
    vertical.setPeakLevel(0.0f);
    const auto image = vxtest::renderComponent(vertical);
    // The area leaves out a border of one pixel on each side of the 20 by 20 image, where the
    // outline is.
    EXPECT_EQ(vxtest::countPixels(image, {1, 1, 18, 18}, [](juce::Colour c) { return c.getAlpha() != 0; }), 0)
        << "a vertical meter draws only its outline";
}

TEST(StereoPeakMeterLabels, TwelveFromMinusSixtyToPlusSix)
{
    StereoPeakMeter meter;
    // Steps of 6 dB from -60 to 6 make 66 / 6 + 1 = 12 labels.
    ASSERT_EQ(meter.getNumLabels(), 12);
    juce::StringArray texts;
    for (int i = 0; i < meter.getNumLabels(); ++i)
        texts.add(meter.getLabel(i)->getText());
    EXPECT_EQ(texts.joinIntoString(" "), "-60 -54 -48 -42 -36 -30 -24 -18 -12 -6 0 +6");
    EXPECT_EQ(meter.getLabel(0)->getName(), "lScale-60");
    // The name is built without the plus sign that the label's text carries.
    EXPECT_EQ(meter.getLabel(11)->getName(), "lScale6");

    meter.setSize(330, 45);
    EXPECT_EQ(meter.getBar(0).getBounds(), juce::Rectangle<int>(15, 0, 307, 15));
    EXPECT_EQ(meter.getBar(1).getBounds(), juce::Rectangle<int>(15, 15, 307, 15));
    EXPECT_EQ(meter.getLabel(11)->getX(), 306);

    // Two different levels, so that swapped channels would show.
    const float levels[2] = {-6.0f, 3.0f};
    meter.SetValue(levels);
    EXPECT_EQ(meter.getBar(0).GetValue(), -6.0f);
    EXPECT_EQ(meter.getBar(1).GetValue(), 3.0f);
}
} // namespace
