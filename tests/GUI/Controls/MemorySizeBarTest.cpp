/*
 * Tests a bar that shows how much of a fixed capacity a row of blocks takes up. A fake model
 * supplies the block sizes and the selection, updateContents() takes them over into the bar, and
 * the result is painted into an image in which the colours are counted. The model has no link back
 * to the bar, so each change to it is followed by updateContents() before painting.
 */
#include <vector>

#include "common/GUI/Controls/MemorySizeBar.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using Services = vxtest::ControlServices;

class FakeModel : public MemorySizeBarModel
{
public:
    bool isMemorySizeBarBlockSelected(MemorySizeBar*, int index) override { return index == selected; }
    // Indices past the end of the list report size 0, so a model that has not been filled stands
    // for an empty memory whatever the bar's block count is.
    int getMemorySizeBarBlockSize(MemorySizeBar*, int index) override
    {
        return index < static_cast<int>(sizes.size()) ? sizes[static_cast<size_t>(index)] : 0;
    }
    std::vector<int> sizes;
    // -1 matches no block index, so nothing is selected by default.
    int selected = -1;
};

/** The bar painted over black, as the header's background would show through. */
juce::Image paintBar(MemorySizeBar& bar)
{
    // A software image keeps the pixels in main memory, where they can be read back one by one.
    // The opaque black fill turns every unpainted spot into a known colour.
    juce::Image image(juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    bar.paintEntireComponent(g, true);
    return image;
}

int countOf(const juce::Image& image, juce::uint32 colour)
{
    return vxtest::countColour(image, image.getBounds(), juce::Colour(colour));
}

// Distance between the leftmost and rightmost near-white column, used as a measure of the text's
// width. Both brightness and low saturation are required, so that bright but coloured segments do
// not count. Without any white the result is negative, for example -1 - 110 = -111, which fails
// the "greater than 10" checks.
int whiteWidth(const juce::Image& image)
{
    int left = image.getWidth(), right = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() > 0.8f &&
                image.getPixelAt(x, y).getSaturation() < 0.2f)
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
            }
    return right - left;
}

TEST(MemorySizeBarRules, FreePercentage)
{
    EXPECT_EQ(MemorySizeBar::getFreePercentage(0, 468), 100);
    EXPECT_EQ(MemorySizeBar::getFreePercentage(468, 468), 0);
    // One unit free of 468 is about 0.2 percent and shows as 0, while 175 free of 176 is about
    // 99.4 percent and shows as 99.
    EXPECT_EQ(MemorySizeBar::getFreePercentage(467, 468), 0);
    EXPECT_EQ(MemorySizeBar::getFreePercentage(234, 468), 50);
    EXPECT_EQ(MemorySizeBar::getFreePercentage(1, 176), 99);
}

TEST_F(Services, PaintedByTotal)
{
    FakeModel model;
    MemorySizeBar bar(&model, 36, 468);
    bar.setSize(110, 11);

    bar.updateContents();
    const auto empty = paintBar(bar);
    EXPECT_EQ(countOf(empty, MemorySizeBar::kBlockColour), 0);
    EXPECT_GT(whiteWidth(empty), 10) << "100 and the postfix";

    // Exactly full: every segment, the selected one darker, and "0" with the postfix.
    model.sizes.assign(36, 13);
    model.selected = 5;
    bar.updateContents();
    const auto full = paintBar(bar);
    vxtest::saveSnapshot(full, "memory-bar-full");
    EXPECT_EQ(countOf(full, MemorySizeBar::kFullColour), 0);
    // The bar is 11 pixels high, so this asks for more than two full columns of the selected
    // colour.
    EXPECT_GT(countOf(full, MemorySizeBar::kSelectedColour), 11 * 2);
    EXPECT_GT(countOf(full, MemorySizeBar::kBlockColour), 600);
    // The single digit "0" takes less room than the "100" of the empty bar.
    EXPECT_LT(whiteWidth(full), whiteWidth(empty));
    EXPECT_EQ(vxtest::countColour(full, {0, 0, 107, 11}, juce::Colours::black), 0)
        << "no gap between segments";

    // One unit over: all red and no segment.
    model.sizes[0] = 14;
    bar.updateContents();
    const auto over = paintBar(bar);
    vxtest::saveSnapshot(over, "memory-bar-overfull");
    EXPECT_EQ(countOf(over, MemorySizeBar::kBlockColour), 0);
    EXPECT_EQ(countOf(over, MemorySizeBar::kSelectedColour), 0);
    // At least half the area must be red; the rest is left for the text drawn on top.
    EXPECT_GT(countOf(over, MemorySizeBar::kFullColour), 110 * 11 / 2);
    EXPECT_GT(whiteWidth(over), 10);
}

TEST_F(Services, SelectedEmptyBlockIsInvisible)
{
    FakeModel model;
    model.sizes = {10, 0, 20};
    MemorySizeBar bar(&model, 3, 100);
    bar.setSize(102, 11);
    bar.updateContents();
    const auto unselected = paintBar(bar);
    model.selected = 1;
    bar.updateContents();
    const auto selected = paintBar(bar);
    EXPECT_EQ(countOf(selected, MemorySizeBar::kSelectedColour), 0);
    // Comparing the whole images also catches a mark in a colour other than the selected one.
    EXPECT_EQ(vxtest::countDifferences(selected, unselected), 0);
    // Stops the test before the index below could go out of range. The bar still records the
    // selection of the empty block; only the drawing shows nothing of it.
    ASSERT_EQ(bar.getBlocks().size(), 3u);
    EXPECT_TRUE(bar.getBlocks()[1].selected);
}
} // namespace
