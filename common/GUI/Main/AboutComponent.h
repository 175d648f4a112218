#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About panel: a small picture with the application's version and its
    notice line, laid over the main window. A click or any key on it
    broadcasts MessageAboutClosed; it takes the keyboard focus as soon as it
    is on screen. */
class AboutComponent : public juce::Component, public juce::MessageListener
{
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 220;

    AboutComponent();
    ~AboutComponent() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override {}
    void handleMessage(const juce::Message& message) override;

    /** The version line: the localised prefix and the application's version. */
    static juce::String getVersionText();

private:
    void broadcastClosed();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutComponent)
};
