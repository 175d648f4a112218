#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Controls/ImageKnob.h"
#include "common/GUI/Controls/ParameterKnob.h"

/** A knob of the sample parameter panel: a film-strip knob with a value label
    beside it that shows the value as text and takes a typed value on a single
    click. Derived knobs change the strip and the text conversions. */
class SampleParameterKnob : public ParameterKnob,
                            public juce::Slider::Listener,
                            public juce::Label::Listener,
                            public juce::TextEditor::Listener
{
public:
    explicit SampleParameterKnob(const juce::String& name);
    ~SampleParameterKnob() override;

    void setValue(double value) override;
    void setMinValue(double minimum) override;
    void setMaxValue(double maximum) override;
    void setInterval(double interval) override;
    void setDragType(DragType type) override;
    void exitTextEdit(bool discard) override;

    void resized() override;
    void paint(juce::Graphics& g) override;

    void sliderValueChanged(juce::Slider* slider) override;
    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    virtual juce::String getTextFromValue(double value);
    virtual double getValueFromText(const juce::String& text);

    ImageKnob& getSlider() { return *m_slider; }
    juce::Label& getValueLabel() { return *m_label; }

protected:
    /** Gives the knob slider another strip. */
    void setKnobImage(const juce::String& imageKey, int frameCount);
    /** Sets the label's text from the value, without notification. */
    void updateLabel();

private:
    void takeTypedText(const juce::String& text);

    std::unique_ptr<ImageKnob> m_slider;
    std::unique_ptr<juce::Label> m_label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleParameterKnob)
};
