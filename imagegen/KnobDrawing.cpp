/*
 * Draws a rotary knob in one frame of a strip. The three frame functions turn a frame number into
 * a position from -1 to 1 and pass it to drawKnob along with the point where the value arc starts:
 * the minimum for plain knobs, the top for centred ones. Angles run clockwise from the top, in
 * radians.
 */
#include "imagegen/KnobDrawing.h"

namespace imagegen
{
namespace
{
constexpr float kSweep = juce::MathConstants<float>::pi * 0.75f; // 135 degrees each side of the top
const juce::Colour kBody(0xff3a3d42);
const juce::Colour kBodyLight(0xff5a5e66);
const juce::Colour kTrack(0xff1c1d20);
const juce::Colour kValue(0xffffb400);

// Maps 0 to the top and -1 and 1 to the ends of the track; positions beyond are held at the ends.
float angleOf(float position)
{
    return juce::jlimit(-1.0f, 1.0f, position) * kSweep;
}
} // namespace

void drawKnob(juce::Graphics& g, juce::Rectangle<float> area, float from, float to)
{
    const auto centre = area.getCentre();
    // The fixed insets suit small knobs: an area of 36 gives radius 16, a track from 13 to 16 and
    // a body of radius 11.
    const float radius = juce::jmin(area.getWidth(), area.getHeight()) * 0.5f - 2.0f;

    juce::Path track;
    track.addCentredArc(centre.x, centre.y, radius - 1.5f, radius - 1.5f, 0.0f, -kSweep, kSweep, true);
    g.setColour(kTrack);
    g.strokePath(track, juce::PathStrokeType(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    // Sorted because a centred knob below its middle has `to` left of `from`, while the arc is
    // drawn clockwise.
    const float a0 = angleOf(juce::jmin(from, to));
    const float a1 = angleOf(juce::jmax(from, to));
    // No arc when both ends coincide, as at the centre or the minimum.
    if (a1 - a0 > 0.001f)
    {
        juce::Path value;
        value.addCentredArc(centre.x, centre.y, radius - 1.5f, radius - 1.5f, 0.0f, a0, a1, true);
        g.setColour(kValue);
        g.strokePath(value,
                     juce::PathStrokeType(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    const float bodyRadius = radius - 5.0f;
    juce::ColourGradient shade(kBodyLight, centre.x, centre.y - bodyRadius, kBody, centre.x,
                               centre.y + bodyRadius, false);
    g.setGradientFill(shade);
    g.fillEllipse(centre.x - bodyRadius, centre.y - bodyRadius, bodyRadius * 2.0f, bodyRadius * 2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(centre.x - bodyRadius, centre.y - bodyRadius, bodyRadius * 2.0f, bodyRadius * 2.0f, 1.0f);

    const float angle = angleOf(to);
    // Sine goes to x and minus cosine to y, since y grows downwards; angle 0 points straight up.
    const juce::Point<float> tip(centre.x + std::sin(angle) * (bodyRadius - 2.0f),
                                 centre.y - std::cos(angle) * (bodyRadius - 2.0f));
    const juce::Point<float> base(centre.x + std::sin(angle) * 3.0f, centre.y - std::cos(angle) * 3.0f);
    g.setColour(juce::Colours::white);
    g.drawLine(juce::Line<float>(base, tip), 2.0f);
}

void drawParameterKnob(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames)
{
    // Of 128 frames, 0 gives -1 and 127 gives 1. A lone frame shows the minimum and avoids
    // dividing by zero.
    const float position =
        numFrames > 1 ? 2.0f * static_cast<float>(frame) / static_cast<float>(numFrames - 1) - 1.0f : -1.0f;
    drawKnob(g, area, -1.0f, position);
}

// Frame 0 comes out just below -1 and is clamped, so it looks the same as frame 1.
void drawParameterKnobCenter(juce::Graphics& g, juce::Rectangle<float> area, int frame, int)
{
    // Stored signed values sit around 64: 1 is the minimum, 64 the centre, 127 the maximum.
    drawKnob(g, area, 0.0f, static_cast<float>(frame - 64) / 63.0f);
}

// Frames 0, 63 and 126 give exactly -1, 0 and 1.
void drawParameterKnobCenter127(juce::Graphics& g, juce::Rectangle<float> area, int frame, int)
{
    drawKnob(g, area, 0.0f, static_cast<float>(frame - 63) / 63.0f);
}
} // namespace imagegen
