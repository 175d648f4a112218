#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Controls/ImageKnob.h"
#include "common/GUI/EffectPage/EffectParameterBaseKnob.h"

/** An effect parameter with a continuous value: a film-strip knob with the
    value's text beside it and the parameter name above. A parameter whose
    range goes below 0 gets the bipolar strip. */
class EffectParameterKnob : public EffectParameterBaseKnob, public juce::Slider::Listener
{
public:
    static constexpr int kFrames = 128;
    static constexpr int kCenterFrames = 127;

    EffectParameterKnob(const juce::String& name, EffectParameterAccessor* accessor, EffectData* effectData,
                        int parameterIndex);
    ~EffectParameterKnob() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void setValue(double value) override;
    void setMinValue(double minimum) override;
    void setMaxValue(double maximum) override;
    void setInterval(double interval) override;
    void setDragType(DragType type) override;
    void exitTextEdit(bool discard) override;
    void updateParameterValue() override;
    void updateParameterName() override;
    void sliderValueChanged(juce::Slider* slider) override;

    /** Sets the value text from the stored value, without notification. */
    void updateParameterValueLabel();
    /** Switches between the plain and the bipolar strip by the parameter's minimum. */
    void updateKnobImage();

    ImageKnob& getKnob() { return *m_knob; }
    juce::Label& getValueLabel() { return *m_valueLabel; }
    bool isCenterImageInUse() const { return m_centerImageInUse; }

private:
    void rangeChanged();

    std::unique_ptr<ImageKnob> m_knob;
    std::unique_ptr<juce::Label> m_valueLabel;
    juce::Font m_nameFont;
    bool m_centerImageInUse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectParameterKnob)
};
