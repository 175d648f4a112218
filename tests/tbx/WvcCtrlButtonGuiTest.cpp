/*
 * Drives the strip button and the update check without a window or a dialog. Each frame of a test
 * strip has its own colour, so painting the button into an image and reading the centre pixel
 * tells which frame it chose. Mouse handlers are called directly with made-up events, and a
 * recorder keeps the order of the notifications. The update check gets its answer from a local
 * file, and its timer callback is called by hand.
 */
#include <gtest/gtest.h>

#include "library/tbx/gui/CTBXAutoUpdates.h"
#include "library/tbx/gui/CWvcCtrlButton.h"

namespace
{
/** One colour per frame of a strip, so that a painted pixel tells the frame. */
juce::Colour frameColour(int frame)
{
    // Frame 5 gives a red value of 210. Frame 6 with 250 is the last that fits in 8 bits; frame 7
    // would wrap from 290 to 34.
    return juce::Colour::fromRGB(static_cast<juce::uint8>(40 * frame + 10), 200, 100);
}

juce::Image makeStrip(int frames, int w, int h)
{
    juce::Image strip(juce::Image::ARGB, w, h * frames, true);
    juce::Graphics g(strip);
    for (int f = 0; f < frames; ++f)
    {
        g.setColour(frameColour(f));
        g.fillRect(0, f * h, w, h);
    }
    return strip;
}

juce::Colour centrePixel(CWvcCtrlButton& button)
{
    // The inner block ends the Graphics object before the pixel is read. The true tells JUCE to
    // ignore the component's own alpha level, so transparency seen here comes from the painting
    // itself.
    juce::Image shot(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        juce::Graphics g(shot);
        button.paintEntireComponent(g, true);
    }
    return shot.getPixelAt(button.getWidth() / 2, button.getHeight() / 2);
}

// Needs an exact colour match, so an empty or half-transparent button gives -1.
int shownFrame(CWvcCtrlButton& button)
{
    const auto pixel = centrePixel(button);
    for (int f = 0; f < button.GetNumFrames(); ++f)
        if (pixel == frameColour(f))
            return f;
    return -1;
}

// The position is relative to the button and may lie outside it, which is how the tests drag off
// the button.
juce::MouseEvent mouseAt(CWvcCtrlButton& button, int x, int y, juce::ModifierKeys mods)
{
    const juce::Point<float> at(static_cast<float>(x), static_cast<float>(y));
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &button, &button, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);

struct Recorder : CWvcComponentListener
{
    void OnWvcPressed(CWvcComponent*) override { events.push_back("pressed"); }
    void OnWvcReleased(CWvcComponent*) override { events.push_back("released"); }
    void OnWvcClicked(CWvcComponent*) override { events.push_back("clicked"); }
    std::vector<std::string> events;
};
} // namespace

TEST(CWvcCtrlButton, ShowsTheFrameOfItsStateAndPress)
{
    CWvcCtrlButton button("strip");
    // Six frames for three states leave two per state, normal then pressed: state 2 shows frame 2
    // * 2 = 4, or 5 while pressed. The height follows from 60 / 6 = 10. Dragging to x = 50 leaves
    // the 20-pixel width and shows the normal frame until the mouse returns.
    button.SetImage(makeStrip(6, 20, 10), 3, true, true);
    EXPECT_EQ(button.getWidth(), 20);
    EXPECT_EQ(button.getHeight(), 10);
    EXPECT_EQ(button.GetNumFrames(), 6);
    button.SetState(2);
    EXPECT_EQ(shownFrame(button), 4);
    button.mouseDown(mouseAt(button, 5, 5, left));
    EXPECT_EQ(shownFrame(button), 5);
    button.mouseDrag(mouseAt(button, 50, 5, left));
    EXPECT_EQ(shownFrame(button), 4);
    button.mouseDrag(mouseAt(button, 6, 5, left));
    EXPECT_EQ(shownFrame(button), 5);
    button.mouseUp(mouseAt(button, 6, 5, left));
    EXPECT_EQ(shownFrame(button), 4);

    button.SetState(-1);
    EXPECT_EQ(button.GetState(), 0);
    button.SetState(10);
    EXPECT_EQ(button.GetState(), 2);
    // Fewer states pull the current one down with them, here from 2 to 1. A count of 0 is raised
    // to 1, which leaves state 0.
    button.SetNumStates(2);
    EXPECT_EQ(button.GetState(), 1);
    button.SetNumStates(0);
    EXPECT_EQ(button.GetNumStates(), 1);
    EXPECT_EQ(button.GetState(), 0);

    CWvcCtrlButton plain("plain");
    // Without an image there is no size to take over, so one is set for the picture to be painted
    // into.
    plain.setSize(8, 8);
    EXPECT_EQ(centrePixel(plain).getAlpha(), 0) << "nothing painted without an image";
    plain.SetImage(makeStrip(2, 8, 8), 2, false, false);
    plain.SetState(1);
    EXPECT_EQ(shownFrame(plain), 1);
}

TEST(CWvcCtrlButton, DisabledPaintsAtHalfOpacityAndIgnoresPresses)
{
    CWvcCtrlButton button("strip");
    Recorder recorder;
    button.SetWvcListener(&recorder);
    button.SetImage(makeStrip(2, 20, 10), 1, true, true);
    EXPECT_EQ(centrePixel(button).getAlpha(), 255);
    button.setEnabled(false);
    EXPECT_NEAR(centrePixel(button).getAlpha(), 128, 1);
    button.mouseDown(mouseAt(button, 5, 5, left));
    EXPECT_FALSE(button.IsPressed());
    button.mouseUp(mouseAt(button, 5, 5, left));
    EXPECT_TRUE(recorder.events.empty());
}

TEST(CWvcCtrlButton, ReportsClicksByMode)
{
    CWvcCtrlButton button("strip");
    button.SetImage(makeStrip(2, 20, 10), 1, true, true);
    // Covers the left half of the 20-pixel button, so x = 5 is inside and x = 15 is outside
    // although still on the button.
    button.SetMouseArea(0, 0, 10, 10);
    struct Case
    {
        const char* what;
        int mode;
        juce::Point<int> down, up;
        juce::ModifierKeys mods;
        std::vector<std::string> expected;
    };
    // Mode 0 needs both press and release inside the area for a click, and reports it last. Mode 1
    // reports the click before the release, even though the mouse goes up at x = 15, outside the
    // area.
    const std::vector<Case> cases = {
        {"mode 0, inside", 0, {5, 5}, {6, 6}, left, {"pressed", "released", "clicked"}},
        {"mode 0, released outside the area", 0, {5, 5}, {15, 5}, left, {"pressed", "released"}},
        {"mode 0, pressed outside, released inside", 0, {15, 5}, {5, 5}, left, {"released"}},
        {"mode 1, inside", 1, {5, 5}, {15, 5}, left, {"pressed", "clicked", "released"}},
        {"right button", 0, {5, 5}, {5, 5}, right, {}},
    };
    for (const auto& c : cases)
    {
        Recorder recorder;
        button.SetWvcListener(&recorder);
        button.SetClickMode(c.mode);
        button.mouseDown(mouseAt(button, c.down.x, c.down.y, c.mods));
        button.mouseUp(mouseAt(button, c.up.x, c.up.y, c.mods));
        EXPECT_EQ(recorder.events, c.expected) << c.what;
    }
    // The recorders lived for one loop turn each, so the button must let go of the last one.
    button.SetWvcListener(nullptr);
}

namespace
{
// Replaces the dialog and the download page with counters. ShowAlert returns 1, the answer that
// leads on to the download.
class ScriptedUpdates : public CTBXAutoUpdates
{
public:
    using CTBXAutoUpdates::CTBXAutoUpdates;
    int alerts = 0;
    int downloads = 0;
    juce::String shownVersion;

protected:
    int ShowAlert(const juce::String& latestVersion) override
    {
        ++alerts;
        shownVersion = latestVersion;
        return 1;
    }
    void OpenDownloadPage() override { ++downloads; }
};
} // namespace

TEST(CTBXAutoUpdates, StopsWithoutAnswerAndAlertsOnlyForAnOlderVersion)
{
    juce::TemporaryFile answer(".xml");
    answer.getFile().replaceWithText("<versions/>");
    {
        ScriptedUpdates updates(juce::URL(answer.getFile().getSiblingFile("missing.xml")), "1.0.0");
        // The constructor has already started the search; -1 waits without limit, so the checks
        // below see its final outcome.
        updates.GetSearch().waitForThreadToExit(-1);
        EXPECT_FALSE(updates.isTimerRunning()) << "no answer stops the timer";
        EXPECT_FALSE(updates.HasResult());
    }
    // Each pair holds a local version and the alerts expected for it. Version 1.0.1 is up to date
    // and gives none; 1.0.0 is older and gives one alert, followed by one download, so the same
    // number serves for both counters.
    for (const auto& [local, alerts] : std::vector<std::pair<juce::String, int>>{{"1.0.1", 0}, {"1.0.0", 1}})
    {
        ScriptedUpdates updates(juce::URL(answer.getFile()), local);
        updates.GetSearch().waitForThreadToExit(-1);
        EXPECT_TRUE(updates.HasResult());
        EXPECT_TRUE(updates.isTimerRunning());
        // One callback handles the stored result and stops the timer, whether or not it alerts.
        updates.timerCallback();
        EXPECT_FALSE(updates.isTimerRunning());
        EXPECT_EQ(updates.alerts, alerts) << local;
        EXPECT_EQ(updates.downloads, alerts) << local;
        EXPECT_EQ(updates.shownVersion, alerts > 0 ? "1.0.1" : "");
    }
}
