#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Controls/ParameterKnob.h"

class EffectData;
class EffectParameterAccessor;

/** The common part of the effect parameter controls: the effect and the
    parameter a control shows, the accessor that names its values, and the
    parameter name drawn as its title. */
class EffectParameterBaseKnob : public ParameterKnob
{
public:
    EffectParameterBaseKnob(const juce::String& name, EffectParameterAccessor* accessor,
                            EffectData* effectData, int parameterIndex);
    ~EffectParameterBaseKnob() override;

    /** Each stores the new value, then shows the stored value again. */
    void changeEffectAccessor(EffectParameterAccessor* accessor);
    void changeEffectData(EffectData* effectData);
    void changeParameterIndex(int parameterIndex);

    /** Stores the title, then redraws it. */
    void setParameterName(const juce::String& name);
    const juce::String& getParameterName() const { return m_parameterName; }

    virtual void updateParameterValue() = 0;
    virtual void updateParameterName() = 0;

    /** The text of a value as the instrument names it; without an accessor
        the value as a whole number. */
    virtual juce::String getTextFromValue(double value);

protected:
    /** Draws the title with its shadow, fitted into 100 x 10 at the top left. */
    void paintTitle(juce::Graphics& g, const juce::Font& font, bool withLine);

    EffectParameterAccessor* m_accessor;
    EffectData* m_effect;
    int m_effectParameterIndex;
    juce::String m_parameterName;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectParameterBaseKnob)
};
