#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vxtest
{
/** A top-level window of a given size that holds one component filling it,
    for GUI tests under Xvfb. The component is not owned. */
class SnapshotWindow
{
public:
    SnapshotWindow(juce::Component& content, int width, int height);
    ~SnapshotWindow();

    juce::Component& getWindow() { return m_window; }

private:
    juce::Component m_window;
    juce::Component& m_content;
};

/** Paints the component with its children into a fresh ARGB image of its size
    (no window peer is needed). */
juce::Image renderComponent(juce::Component& component);

/** Saves the image as name.png in the build's screenshot folder and returns the file. */
juce::File saveSnapshot(const juce::Image& image, const juce::String& name);

/** The build's screenshot folder. */
juce::File getSnapshotFolder();

/** How many pixels of the area (clipped to the image) satisfy the test. */
int countPixels(const juce::Image& image, juce::Rectangle<int> area,
                const std::function<bool(juce::Colour)>& test);

/** How many pixels of the area have exactly this ARGB value. */
int countColour(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);

/** How many pixels of the area differ from the colour by more than the
    tolerance in any channel: ink such as text drawn on a plain background. */
int countInk(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background,
             int tolerance = 40);

/** Runs xdotool with the arguments, waiting up to the time-out for it to
    end; true when it ran and succeeded. */
bool runXdotool(const juce::StringArray& arguments, int timeoutMs = 20000);

/** How many pixels differ between two images of the same size (-1 when the
    sizes differ). */
int countDifferences(const juce::Image& a, const juce::Image& b);
} // namespace vxtest
