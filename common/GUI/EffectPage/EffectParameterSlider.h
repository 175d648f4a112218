#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EffectData;
class EffectParameterAccessor;

/** A plain slider bound to one effect parameter, which shows and reads its
    values by the texts the instrument gives them. */
class EffectParameterSlider : public juce::Slider
{
public:
    EffectParameterSlider(const juce::String& name, EffectParameterAccessor* accessor, EffectData* effectData,
                          int parameterIndex);
    ~EffectParameterSlider() override;

    void changeEffectAccessor(EffectParameterAccessor* accessor);
    void changeEffectData(EffectData* effectData);
    void changeParameterIndex(int parameterIndex);

    void paint(juce::Graphics& g) override;
    juce::String getTextFromValue(double value) override;
    /** The value from minimum to maximum whose text matches, ignoring case and
        surrounding blanks; 0 when none does. */
    double getValueFromText(const juce::String& text) override;

private:
    EffectParameterAccessor* m_accessor;
    EffectData* m_effect;
    int m_parameterIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectParameterSlider)
};
