// The waveform stack as the waveform graph lays it out (range bar, stereo
// graph, selection overlay) over a stereo fixture with start and end points
// and a selection on the right channel, photographed under Xvfb: look at
// build/.../screenshots/waveform-stack.png.

#include <cmath>

#include "common/DataCenter/AudioBuffer.h"
#include "common/GUI/Waveform/WaveOperationComponent.h"
#include "common/GUI/Waveform/WaveRangeComponent.h"
#include "common/GUI/Waveform/WaveStereoGraphComponent.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/GUI/Waveform/WaveformTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// Grey the test paints behind the three layers and hands to countInk as background, so whatever
// differs from it counts as drawn.
const juce::Colour kPanel(0xFFB8BABD);

// Sets up all three layers with the same view, points and length, because each holds its own copy
// of that state and they line up only when the values agree. The buffer is passed by address and
// must outlive this component.
class Stack : public juce::Component
{
public:
    explicit Stack(const AudioBuffer& buffer)
    {
        // A column covers 96 samples from sample 2000 on. The start point 9000 falls at 7000 / 96
        // = 72.9, the end point 40000 at 38000 / 96 = 395.8, and the selection spans columns 187
        // to 291.
        const auto view = vxtest::makeView(2000, 96);
        const int n = buffer.getNumPublicSamples();
        graphs.setViewInfo(view);
        graphs.setStartSample(9000, false);
        graphs.setEndSample(40000, false);
        graphs.setAudioBuffer(&buffer);
        WaveSelectedStatus selection(20000, 30000, false);
        // Channel 1 is the right one; channel 0 stays unselected, which the tint checks rely on.
        selection.setSelected(1, true);
        overlay.setViewInfo(view);
        overlay.setSelectedStatus(selection, false);
        overlay.setCurrentPosition(15000, false);
        overlay.setSampleInformations(n, 2, 9000, 40000, false);
        range.setViewInfo(view);
        range.setSampleInformations(9000, 40000, n, false);
        // JUCE paints children in the order they are added, so the overlay has to come last to lie
        // over the graphs.
        addAndMakeVisible(range);
        addAndMakeVisible(graphs);
        addAndMakeVisible(overlay);
    }

    void resized() override
    {
        // For 560 x 200 the graphs get 558 x 167 at (1, 16), and the overlay reaches one pixel
        // past them on each side.
        const int w = getWidth(), h = getHeight();
        range.setBounds(0, 0, w, 15);
        graphs.setBounds(1, 16, w - 2, h - 33);
        overlay.setBounds(0, 15, w, h - 31);
    }

    void paint(juce::Graphics& g) override { g.fillAll(kPanel); }

    WaveRangeComponent range;
    WaveStereoGraphComponent graphs;
    WaveOperationComponent overlay;
};

using WaveformStack = vxtest::ControlServices;

TEST_F(WaveformStack, StereoGraphWithPointsAndSelection)
{
    AudioBuffer buffer;
    const int frames = 48000;
    buffer.setSize(2, frames + 1, 48000.0);
    for (int i = 0; i < frames; ++i)
    {
        // The decay falls to about 0.37 at sample 20000 and 0.14 at 40000, so the wave is still
        // visible at the end point.
        const float envelope = std::exp(-static_cast<float>(i) / 20000.0f);
        buffer.getWritePointer(0)[i] = envelope * std::sin(static_cast<float>(i) * 0.013f);
        buffer.getWritePointer(1)[i] = 0.6f * envelope * std::sin(static_cast<float>(i) * 0.0021f) *
                                       std::sin(static_cast<float>(i) * 0.05f);
    }
    buffer.modified();

    Stack stack(buffer);
    vxtest::SnapshotWindow window(stack, 560, 200);
    const auto image = vxtest::renderComponent(window.getWindow());
    vxtest::saveSnapshot(image, "waveform-stack");

    EXPECT_EQ(image.getWidth(), 560);
    EXPECT_EQ(image.getHeight(), 200);
    EXPECT_EQ(stack.range.getBounds(), juce::Rectangle<int>(0, 0, 560, 15));
    EXPECT_EQ(stack.graphs.getBounds(), juce::Rectangle<int>(1, 16, 558, 167));
    EXPECT_EQ(stack.overlay.getBounds(), juce::Rectangle<int>(0, 15, 560, 169));
    ASSERT_NE(stack.graphs.getGraph(1), nullptr);
    EXPECT_EQ(stack.graphs.getGraph(0)->getHeight(), 83);

    // the marker texts: START left of the start marker (column 73), END right
    // of the end marker (column 395)
    EXPECT_GT(vxtest::countInk(image, {20, 1, 50, 13}, kPanel), 15) << "START";
    EXPECT_GT(vxtest::countInk(image, {399, 1, 40, 13}, kPanel), 15) << "END";
    EXPECT_EQ(vxtest::countInk(image, {150, 1, 200, 13}, kPanel), 0) << "nothing between the markers";

    // bright wave only between the points; the selection tints the right half only
    const juce::Colour bright(WaveMonoGraphComponent::kWaveColour);
    // Columns 1 to 72 lie before the start marker.
    EXPECT_EQ(vxtest::countColour(image, {1, 16, 72, 167}, bright), 0);
    EXPECT_GT(vxtest::countColour(image, {75, 16, 300, 83}, bright), 100);
    // The panel grey has a red value of 184, so bare background never passes this test.
    const auto blueish = [](juce::Colour c) { return c.getBlue() > 90 && c.getRed() < 90; };
    // Columns 200 to 279 lie inside the selection. Rows 20 to 79 belong to the left graph, rows
    // 105 to 164 to the right one.
    EXPECT_EQ(vxtest::countPixels(image, {200, 20, 80, 60}, blueish), 0);
    EXPECT_GT(vxtest::countPixels(image, {200, 105, 80, 60}, blueish), 1000);
}
} // namespace
