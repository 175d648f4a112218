/*
 * Lets GUI tests put a component on the display, draw it into an image, save that image and
 * measure it by counting pixels. The counts by colour and by ink are both built on countPixels,
 * each handing it a test for a single pixel, while countDifferences walks two whole images itself.
 * Drawing goes straight into memory and needs no window; the window class serves tests that need a
 * real one, for instance to send it input through xdotool.
 */
#include "tests/support/ComponentSnapshot.h"
#include "tests/support/StartedProcess.h"

#include <cstdlib>

namespace vxtest
{
// The content gets its size before the window goes on the desktop, so the window has its final
// layout when it is first shown. Only a reference is kept: the content must outlive this object.
SnapshotWindow::SnapshotWindow(juce::Component& content, int width, int height) : m_content(content)
{
    m_window.setSize(width, height);
    m_window.addAndMakeVisible(content);
    content.setBounds(0, 0, width, height);
    m_window.addToDesktop(0);
    m_window.setVisible(true);
}

SnapshotWindow::~SnapshotWindow()
{
    // The content belongs to the caller, so it is detached before the window that holds it is
    // destroyed.
    m_window.removeChildComponent(&m_content);
    m_window.removeFromDesktop();
}

juce::Image renderComponent(juce::Component& component)
{
    // A component without a size still gives a valid image, of 1 by 1 pixel. The software type
    // keeps the pixels in plain memory.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()),
                      juce::jmax(1, component.getHeight()), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    // With true, the component's own alpha level is ignored and it is drawn as if opaque.
    component.paintEntireComponent(g, true);
    return image;
}

juce::File getSnapshotFolder()
{
    return juce::File(VXGBX_SCREENSHOT_DIR);
}

juce::File saveSnapshot(const juce::Image& image, const juce::String& name)
{
    const auto folder = getSnapshotFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // A file stream opened on an existing file writes at its end, so an earlier image of that name
    // has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

int countPixels(const juce::Image& image, juce::Rectangle<int> area,
                const std::function<bool(juce::Colour)>& test)
{
    // An area from x = 90 with width 20 in an image 100 wide is counted from 90 to 99. One that
    // lies wholly outside gives 0.
    const auto clipped = area.getIntersection(image.getBounds());
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (test(data.getPixelColour(x, y)))
                ++count;
    return count;
}

int countColour(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    const auto argb = colour.getARGB();
    return countPixels(image, area, [argb](juce::Colour c) { return c.getARGB() == argb; });
}

int countInk(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int tolerance)
{
    return countPixels(image, area,
                       [background, tolerance](juce::Colour c)
                       {
                           // One channel is enough, and the difference must exceed the tolerance:
                           // with a background red of 100 and a tolerance of 40, a red of 140 is
                           // still background and 141 is ink. Alpha plays no part.
                           return std::abs(c.getRed() - background.getRed()) > tolerance ||
                                  std::abs(c.getGreen() - background.getGreen()) > tolerance ||
                                  std::abs(c.getBlue() - background.getBlue()) > tolerance;
                       });
}

int countDifferences(const juce::Image& a, const juce::Image& b)
{
    // Negative, so that images of different sizes cannot pass for equal ones, which give 0.
    if (a.getBounds() != b.getBounds())
        return -1;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour(x, y) != db.getPixelColour(x, y))
                ++count;
    return count;
}

bool runXdotool(const juce::StringArray& arguments, int timeoutMs)
{
    juce::StringArray command{"xdotool"};
    command.addArray(arguments);
    return StartedProcess::run(command, timeoutMs) == 0;
}
} // namespace vxtest
