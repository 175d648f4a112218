// The editor's tooltips as a user meets them: the pointer, moved through the
// X server onto the sample page's LOAD button, brings the tip of the button's
// command beside it after a moment: the command's name in light grey on the
// dark charcoal panel; moved on to where nothing has a tip, the tip goes. At
// Xft.dpi 192 the tip has twice the device pixels, like every other window of
// the editor. Each tip is photographed into the build's screenshots.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Controls/EditorPalette.h"
#include "common/GUI/Controls/EditorTooltip.h"
#include "tests/app/EditorRun.h"
#include "tests/app/X11Windows.h"
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

namespace
{
using vxtest::waitFor;

const juce::String kTitle = "vexaGRAINBOX Editor - ";
/** The title JUCE gives its tooltip window. */
const juce::String kTipTitle = "tooltip";
/** The LOAD button's tip: the description of its command, Open Sample, which is the command's name. */
const juce::String kLoadTip = "Open Sample...";
/** The LOAD button of the sample parameter panel, and a spot of the file
    browser's empty list, in window units. */
const juce::Point<int> kLoadButton{345, 285};
const juce::Point<int> kBrowserList{100, 300};

bool run(const juce::StringArray& command)
{
    return vxtest::StartedProcess::run(command, vxtest::kGenerousTimeoutMs) == 0;
}

/** The tip as the editor draws it for the text, in the editor's font (the
    font table's DejaVu Sans of 13 pixels), with the device pixels of the scale. */
juce::Image drawnTip(const juce::String& text, int scale)
{
    const juce::Font font("DejaVu Sans", 13.0f, juce::Font::plain);
    const auto size = EditorTooltip::getTipBounds(text, font, {}, {0, 0, 4000, 4000});
    juce::Image image(juce::Image::ARGB, size.getWidth() * scale, size.getHeight() * scale, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    EditorTooltip::drawTip(g, text, font, size.getWidth(), size.getHeight());
    return image;
}

/** Whether a colour is within a few steps of another in every channel. */
bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

/** The pixels of the two pictures of a size that differ by more than a few
    steps in a channel; -1 when their sizes differ. */
int differingPixels(const juce::Image& shown, const juce::Image& drawn)
{
    if (shown.getBounds() != drawn.getBounds())
        return -1;
    int differing = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (!near(shown.getPixelAt(x, y), drawn.getPixelAt(x, y), 8))
                ++differing;
    return differing;
}

class Tooltips : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(windows.isOpen()) << "this test needs an X display"; }
    void TearDown() override
    {
        run({"xrdb", "-remove"});
        root.deleteRecursively();
    }

    /** Moves the pointer to the point of the window, in window units at the scale. */
    bool movePointer(unsigned long window, juce::Point<int> point, int scale)
    {
        // Two steps: the arrival, then a move within, as a hand moves.
        const auto to = [&](int dx)
        {
            return run({"xdotool", "mousemove", "--window", juce::String(window),
                        juce::String(point.x * scale + dx), juce::String(point.y * scale)});
        };
        return to(0) && to(1);
    }

    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("tooltip", "");
    vxtest::X11Windows windows;
};

TEST_F(Tooltips, APointerRestingOnACommandButtonShowsTheCommandsTipInTheDarkStyleAtTheDesktopsScale)
{
    const struct
    {
        const char* resources;
        int scale;
    } cases[] = {{"", 1}, {"Xft.dpi: 192\n", 2}};
    for (const auto& [resources, scale] : cases)
    {
        const auto name = juce::String(scale) + "x";
        SCOPED_TRACE(name);
        const auto resourceFile = root.getChildFile("resources");
        ASSERT_TRUE(root.createDirectory() && resourceFile.replaceWithText(resources) &&
                    run({"xrdb", "-load", resourceFile.getFullPathName()}))
            << "xrdb (x11-xserver-utils) is installed by scripts/setup";

        const vxtest::EditorUser user(root.getChildFile(name));
        vxtest::EditorRun editor(user, root);
        ASSERT_TRUE(editor.isStarted());
        unsigned long window = 0;
        ASSERT_TRUE(
            waitFor([&] { return !editor.isRunning() || (window = windows.findWindow(kTitle)) != 0; }));
        ASSERT_NE(window, 0u) << editor.waitForEnd();
        ASSERT_EQ(windows.sizeOf(window).first, 794 * scale) << "the editor is not at the desktop's scale";

        // Tips show only while the editor is the active application.
        ASSERT_TRUE(run({"xdotool", "windowfocus", "--sync", juce::String(window)}));
        ASSERT_TRUE(movePointer(window, kLoadButton, scale));

        // The tip, once it shows what the editor draws for the command's name.
        const auto drawn = drawnTip(kLoadTip, scale);
        const auto picture = vxtest::getSnapshotFolder().getChildFile("tooltip_" + name + ".png");
        vxtest::getSnapshotFolder().createDirectory();
        picture.deleteFile();
        juce::Image shown;
        const auto tipShown = [&]
        {
            const auto tip = windows.findWindow(kTipTitle);
            if (tip == 0 || !run({"import", "-window", juce::String(tip), picture.getFullPathName()}))
                return !editor.isRunning();
            shown = juce::ImageFileFormat::loadFrom(picture);
            return shown.isValid() && differingPixels(shown, drawn) == 0;
        };
        EXPECT_TRUE(waitFor(tipShown)) << "no tip like the drawn one showed: " << picture.getFullPathName();
        ASSERT_TRUE(editor.isRunning()) << editor.waitForEnd();
        ASSERT_TRUE(shown.isValid()) << "no tooltip window showed";
        vxtest::saveSnapshot(drawn, "tooltip_" + name + "_drawn");

        // Its size is the text's at the scale; its face is the dark style's:
        // a shadow outline, the charcoal panel with a highlight line along its
        // top, light grey words within the margins.
        EXPECT_EQ(shown.getWidth(), drawn.getWidth());
        EXPECT_EQ(shown.getHeight(), drawn.getHeight());
        EXPECT_EQ(differingPixels(shown, drawn), 0);
        const auto width = shown.getWidth();
        const auto height = shown.getHeight();
        for (const auto& corner : {juce::Point<int>(0, 0), {width - 1, height - 1}})
            EXPECT_TRUE(near(shown.getPixelAt(corner.x, corner.y), editorpalette::kShadow, 8))
                << corner.toString();
        const auto face = shown.getPixelAt(2 * scale, height / 2);
        EXPECT_TRUE(
            near(face, editorpalette::kCharcoal.interpolatedWith(editorpalette::kCharcoalDark, 0.5f), 12))
            << face.toDisplayString(false);
        EXPECT_GT(shown.getPixelAt(2 * scale, scale).getBrightness(),
                  shown.getPixelAt(2 * scale, 2 * scale).getBrightness() + 0.02f)
            << "no highlight line along the top";
        const juce::Rectangle<int> textArea(EditorTooltip::kHorizontalMargin * scale,
                                            EditorTooltip::kVerticalMargin * scale,
                                            width - 2 * EditorTooltip::kHorizontalMargin * scale,
                                            height - 2 * EditorTooltip::kVerticalMargin * scale);
        const auto lightGrey = [](juce::Colour c) { return near(c, editorpalette::kText, 24); };
        EXPECT_GT(vxtest::countPixels(shown, textArea, lightGrey), 20 * scale * scale) << "no words";
        EXPECT_EQ(vxtest::countPixels(shown, shown.getBounds(), lightGrey),
                  vxtest::countPixels(shown, textArea, lightGrey))
            << "words outside the margins";

        // Moved on to the browser's list, which has no tip: the tip goes.
        ASSERT_TRUE(movePointer(window, kBrowserList, scale));
        EXPECT_TRUE(waitFor([&] { return windows.findWindow(kTipTitle) == 0; })) << "the tip stayed";

        for (const auto main : windows.findWindows(kTitle))
            windows.requestClose(main);
        EXPECT_TRUE(waitFor([&] { return !editor.isRunning(); })) << "the editor did not quit";
        const auto printed = editor.waitForEnd();
        EXPECT_EQ(editor.getExitCode(), 0u);
        EXPECT_TRUE(vxtest::EditorRun::assertionLines(printed).isEmpty()) << printed;
    }
}
} // namespace
