#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Controls/CustomComboBox.h"
#include "common/GUI/EffectPage/EffectParameterBaseKnob.h"

/** An effect parameter with named values: a pop-up list of the value texts
    under the parameter name. Item id v + 1 stands for value v, so a value
    without a text leaves a gap in the list but never shifts the values after
    it. */
class EffectPopupParameterKnob : public EffectParameterBaseKnob, public juce::ComboBox::Listener
{
public:
    EffectPopupParameterKnob(const juce::String& name, EffectParameterAccessor* accessor,
                             EffectData* effectData, int parameterIndex);
    ~EffectPopupParameterKnob() override;

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void setValue(double value) override;
    void setMinValue(double minimum) override;
    void setMaxValue(double maximum) override;
    void updateParameterValue() override;
    void updateParameterName() override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Refills the list, without a change message, with the texts of the
        values from 0 to maximum - minimum. */
    void updateComboBoxItems();

    CustomComboBox& getComboBox() { return *m_comboBox; }

private:
    void selectValue();

    std::unique_ptr<CustomComboBox> m_comboBox;
    juce::Font m_nameFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectPopupParameterKnob)
};
