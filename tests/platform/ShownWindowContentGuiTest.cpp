// A window shows its content from the moment the display shows it: a window
// manager that looks at the window while it holds every other client back
// (as a loaded machine keeps the editor from painting) sees what the window
// paints, not the screen below it. Once the window painted itself, what the
// display shows of a newly uncovered part is left to the window again.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/linux/x11/ShownWindowContent.h"
#include "tests/support/DispatchUntil.h"
#include "tests/support/LookingWindowManager.h"

using vxtest::dispatchUntil;

namespace
{
constexpr juce::uint32 kGreen = 0x20a040;
constexpr juce::uint32 kBlue = 0x2040c0;

/** Green, with a blue square in its top left quarter. */
class Painted : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff000000u | kGreen));
        g.setColour(juce::Colour(0xff000000u | kBlue));
        g.fillRect(0, 0, getWidth() / 2, getHeight() / 2);
        ++m_paints;
    }
    int paints() const { return m_paints; }

private:
    int m_paints = 0;
};

TEST(ShownWindowContent, AWindowShowsWhatItPaintsFromTheMomentItIsShownAndLaterPartsAreItsOwnAgain)
{
    LookingWindowManager manager;
    ASSERT_TRUE(manager.isOpen()) << "this test needs an X display without a window manager";
    ShownWindowContent::install();
    const juce::ScopeGuard removed{[] { ShownWindowContent::remove(); }};
    Painted window;
    window.setOpaque(true);
    window.setBounds(100, 80, 200, 120);
    window.addToDesktop(0);
    window.setVisible(true);
    const auto native = reinterpret_cast<unsigned long>(window.getPeer()->getNativeHandle());
    ASSERT_TRUE(dispatchUntil([&] { return manager.shownImage(native).isValid(); }))
        << "the display never showed the window";

    // What the display showed first, before anything else is waited for: a
    // window shown without its content has nothing more to wait for.
    const auto shown = manager.shownImage(native);
    ASSERT_EQ(shown.getWidth(), 200);
    ASSERT_EQ(shown.getHeight(), 120);
    const struct
    {
        int x, y;
        juce::uint32 colour;
    } expected[] = {{5, 5, kBlue},    {95, 55, kBlue},  {105, 65, kGreen},
                    {195, 5, kGreen}, {5, 115, kGreen}, {195, 115, kGreen}};
    juce::String wrong;
    bool screenShown = false;
    for (const auto& pixel : expected)
        if (const auto colour = shown.getPixelAt(pixel.x, pixel.y).getARGB() & 0xffffffu;
            colour != pixel.colour)
        {
            screenShown = screenShown || colour == LookingWindowManager::kScreenColour;
            wrong << "\n  at " << pixel.x << "," << pixel.y << ": " << juce::String::toHexString(colour)
                  << " in place of " << juce::String::toHexString(pixel.colour);
        }
    ASSERT_TRUE(wrong.isEmpty()) << (screenShown
                                         ? "as it was shown, the window showed what lay below it, the "
                                           "screen's colour "
                                         : "as it was shown, the window showed other pixels than its "
                                           "content; the screen's colour is ")
                                 << juce::String::toHexString(LookingWindowManager::kScreenColour) << wrong;

    // Painted once, the window leaves a part it grows by to its next paint.
    // Its first paint is the drawing of its content as it was shown; the
    // second is its own.
    ASSERT_TRUE(dispatchUntil([&] { return window.paints() > 1; })) << "the window never painted itself";
    EXPECT_NE(manager.widenAndLook(native, 100), kGreen)
        << "the part added shows the content the window was shown with";

    window.removeFromDesktop();
}
} // namespace
