/*
 * Shows a parameter as a combo box whose item ids are the values plus one, since JUCE keeps id 0
 * for "nothing selected". Setting a limit refills the list and selects the stored value again;
 * setting a value only moves the selection. All of this is silent, and only a choice by the user
 * reaches the listeners.
 */
#include "common/GUI/EffectPage/EffectPopupParameterKnob.h"

#include "common/Core/Utilities.h"

EffectPopupParameterKnob::EffectPopupParameterKnob(const juce::String& name,
                                                   EffectParameterAccessor* accessor, EffectData* effectData,
                                                   int parameterIndex)
    : EffectParameterBaseKnob(name, accessor, effectData, parameterIndex),
      m_nameFont(getFontByKey("EffectPopupParameterKnobName"))
{
    m_comboBox = std::make_unique<CustomComboBox>(name + "ComboBox");
    m_comboBox->addListener(this);
    m_comboBox->setEditableText(false);
    m_comboBox->setJustificationType(juce::Justification::centredLeft);
    updateComboBoxItems();
    addAndMakeVisible(*m_comboBox);
}

EffectPopupParameterKnob::~EffectPopupParameterKnob()
{
    m_comboBox.reset();
}

void EffectPopupParameterKnob::updateComboBoxItems()
{
    m_comboBox->clear(juce::dontSendNotification);
    // Both ends count: a range from 0 to 3 gives the texts of 0, 1, 2 and 3 under the ids 1 to 4.
    const int count = static_cast<int>(getMaxValue() - getMinValue());
    for (int v = 0; v <= count; ++v)
    {
        const auto text = getTextFromValue(v);
        if (text.isNotEmpty())
            m_comboBox->addItem(text, v + 1);
    }
    // Clearing the list dropped the selection, so it is restored from the stored value.
    selectValue();
}

void EffectPopupParameterKnob::selectValue()
{
    // Value v is item id v + 1; a value without an item shows no selection.
    m_comboBox->setSelectedId(static_cast<int>(getValue()) + 1, juce::dontSendNotification);
}

void EffectPopupParameterKnob::setMinValue(double minimum)
{
    ParameterKnob::setMinValue(minimum);
    updateComboBoxItems();
}

void EffectPopupParameterKnob::setMaxValue(double maximum)
{
    ParameterKnob::setMaxValue(maximum);
    updateComboBoxItems();
}

void EffectPopupParameterKnob::setValue(double value)
{
    ParameterKnob::setValue(value);
    selectValue();
}

void EffectPopupParameterKnob::updateParameterValue()
{
    selectValue();
}

void EffectPopupParameterKnob::comboBoxChanged(juce::ComboBox* box)
{
    // Id 0 means that no item is selected, and storing it would give the value -1.
    if (box != m_comboBox.get() || box->getSelectedId() == 0)
        return;
    ParameterKnob::setValue(box->getSelectedId() - 1);
    sendChangeMessageToListeners();
}

void EffectPopupParameterKnob::resized()
{
    m_comboBox->setBounds(0, 14, 153, 20);
}

void EffectPopupParameterKnob::lookAndFeelChanged()
{
    // Passes on the look and feel in force for this knob, so the combo box is drawn in the page's
    // style.
    m_comboBox->setLookAndFeel(&getLookAndFeel());
}

void EffectPopupParameterKnob::paint(juce::Graphics& g)
{
    paintTitle(g, m_nameFont, false);
}

void EffectPopupParameterKnob::updateParameterName()
{
    repaint();
}
