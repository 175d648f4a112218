#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button that pulses with a warm glow while it is on, for the
    transmit button. The glow pauses while the mouse is over it or it is held
    down. */
class BlinkImageButton : public juce::ImageButton, private juce::Timer
{
public:
    static constexpr juce::uint32 kGlowColour = 0xFFB03010;
    static constexpr int kBlinkIntervalMs = 50;

    explicit BlinkImageButton(const juce::String& name);
    ~BlinkImageButton() override;

    /** Sets the toggle state; on starts the blinking, off stops it. */
    void setToggleState(bool state, juce::NotificationType notification);

    double getBlinkPhase() const { return m_phase; }
    /** The glow's alpha at a phase: 0.1 + 0.35 × phase. */
    static double getGlowAlpha(double phase);
    /** One blink step: the next phase and step from the current ones. */
    static void advancePhase(double& phase, double& step);

    void timerCallback() override;

protected:
    void paintButton(juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    double m_phase = 0.0;
    double m_step = 0.05;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BlinkImageButton)
};
