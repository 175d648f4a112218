#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider drawn as one frame of a vertical film strip, the frame chosen by
    the value's place in the range. The up and down keys step the value by one;
    every other key is passed on. */
class ImageKnob : public juce::Slider, private juce::KeyListener
{
public:
    static constexpr juce::uint32 kFocusGlowColour = 0x28FFFFFF;

    ImageKnob(const juce::String& name, const juce::Image& image, int frameCount);
    ~ImageKnob() override;

    /** Takes a new strip and sizes the knob to one frame; ignored for a null
        image or a count below 1. */
    void setKnobImage(const juce::Image& image, int frameCount);
    const juce::Image& getKnobImage() const { return m_image; }
    int getFrameCount() const { return m_frameCount; }

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

    /** The frame of a strip of frameCount frames that shows the value:
        0 ... frameCount - 1, and 0 when the range is empty. */
    static int getFrameIndex(double value, double minimum, double maximum, int frameCount);

private:
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    bool stepByKey(const juce::KeyPress& key);

    juce::Image m_image;
    int m_frameCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageKnob)
};
