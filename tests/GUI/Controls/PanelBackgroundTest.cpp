// The page panels' backgrounds at every display scale: between the top and
// bottom images each row of device pixels is the same as the next, also
// where a unit is not a whole number of pixels (stripes showed there, one
// every three pixels at 1.5).

#include <cmath>
#include <functional>

#include "common/Core/Utilities.h"
#include "common/GUI/Controls/PanelBackground.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
using Services = vxtest::ControlServices;

/** A component that draws a panel background of its height. */
class Panel : public juce::Component
{
public:
    explicit Panel(const juce::String& name)
        : m_top(getImage("Background" + name + "Top")), m_loop(getImage("Background" + name + "Loop")),
          m_bottom(getImage("Background" + name + "Bottom"))
    {
    }

    void paint(juce::Graphics& g) override { PanelBackground::draw(g, m_top, m_loop, m_bottom, getHeight()); }

    juce::Image m_top, m_loop, m_bottom;
};

/** The rows of the area that differ from its first row in any pixel. */
int rowsUnlikeTheFirst(const juce::Image& image, int fromRow, int toRow)
{
    int unlike = 0;
    for (int y = fromRow + 1; y < toRow; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != image.getPixelAt(x, fromRow))
            {
                ++unlike;
                break;
            }
    return unlike;
}

TEST_F(Services, APanelBackgroundIsFlatBetweenItsTopAndBottomAtEveryScale)
{
    const double scales[] = {1.0, 1.25, 1.5, 1.75, 2.0};
    for (const auto* name : {"Browser", "Waveform", "Pattern", "Effect"})
    {
        Panel panel(name);
        ASSERT_TRUE(panel.m_top.isValid() && panel.m_loop.isValid() && panel.m_bottom.isValid()) << name;
        // An odd number of rows in between, so that the bottom image's top
        // edge falls between pixels at 1.5 as the top's may.
        const int loopRows = 41;
        panel.setBounds(0, 0, panel.m_loop.getWidth(),
                        panel.m_top.getHeight() + loopRows + panel.m_bottom.getHeight());
        for (const auto scale : scales)
        {
            SCOPED_TRACE(juce::String(name) + " at " + juce::String(scale));
            const auto picture =
                panel.createComponentSnapshot(panel.getLocalBounds(), true, static_cast<float>(scale));
            // The device rows wholly inside the loop's span, less one at
            // either end for a top or bottom image's edge.
            const int fromRow = static_cast<int>(std::ceil(panel.m_top.getHeight() * scale)) + 1;
            const int toRow =
                static_cast<int>(std::floor((panel.getHeight() - panel.m_bottom.getHeight()) * scale)) - 1;
            ASSERT_GT(toRow - fromRow, loopRows / 2);
            EXPECT_EQ(rowsUnlikeTheFirst(picture, fromRow, toRow), 0);
            if (scale == 1.5 && juce::String(name) == "Browser")
                vxtest::saveSnapshot(picture, "panel_background_browser_1.5x");
        }
    }
}
} // namespace
