#include <gtest/gtest.h>

#include "common/GUI/Controls/EditorTooltip.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/DispatchUntil.h"

namespace
{
// The tooltip window, whose timers poll the pointer, lives only while the
// pointer, moved through the X server, is on a control with a tip of a
// watched window: it stays from one such control to the next, so that the
// next tip follows at once, and goes on a control without a tip and when the
// window is forgotten.
TEST(EditorTooltip, TheTooltipWindowLivesOnlyWhileThePointerIsOnAControlWithATip)
{
    juce::Component content;
    juce::TextButton load("load"), save("save"), plain("plain");
    load.setTooltip("Open Sample...");
    save.setTooltip("Save Sample...");
    for (auto* button : {&load, &save, &plain})
        content.addAndMakeVisible(button);
    load.setBounds(10, 10, 80, 30);
    save.setBounds(90, 10, 80, 30);
    plain.setBounds(200, 10, 80, 30);
    vxtest::SnapshotWindow window(content, 300, 50);
    EditorTooltip tooltip;
    tooltip.watch(window.getWindow());

    const auto moveTo = [&](juce::Component& target)
    {
        // Moved again while the pointer is not seen there: the window may
        // not have been mapped yet at the first move.
        const auto centre = target.getScreenBounds().getCentre();
        int step = 0;
        const auto arrived = [&]
        {
            if (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &target)
                return true;
            vxtest::runXdotool({"mousemove", juce::String(centre.x + (step++ % 2)), juce::String(centre.y)});
            return false;
        };
        EXPECT_TRUE(vxtest::dispatchUntil(arrived)) << target.getName();
        vxtest::pumpPostedMessages();
    };

    EXPECT_EQ(tooltip.getTooltipWindow(), nullptr);
    moveTo(load);
    auto* shown = tooltip.getTooltipWindow();
    EXPECT_NE(shown, nullptr) << "none on a control with a tip";
    moveTo(save);
    EXPECT_EQ(tooltip.getTooltipWindow(), shown) << "not the same window from one tip to the next";
    moveTo(plain);
    EXPECT_EQ(tooltip.getTooltipWindow(), nullptr) << "kept on a control without a tip";
    moveTo(load);
    EXPECT_NE(tooltip.getTooltipWindow(), nullptr);
    tooltip.forget(window.getWindow());
    EXPECT_EQ(tooltip.getTooltipWindow(), nullptr) << "kept for a forgotten window";
}
} // namespace
