/*
 * Keeps three things in step: the value and range stored in the base class, the slider that is
 * dragged, and the label with the value's text. Values set from code flow from the base to the
 * slider without notification, so refreshing from the model does not come back as a user edit. A
 * drag flows the other way, from the slider to the base and the label, and then out to the
 * listeners. Range changes also choose the image strip.
 */
#include "common/GUI/EffectPage/EffectParameterKnob.h"

#include "common/Core/Utilities.h"
#include "common/DataCenter/EffectParameterAccessor.h"

EffectParameterKnob::EffectParameterKnob(const juce::String& name, EffectParameterAccessor* accessor,
                                         EffectData* effectData, int parameterIndex)
    : EffectParameterBaseKnob(name, accessor, effectData, parameterIndex),
      m_nameFont(getFontByKey("EffectParameterKnobName"))
{
    m_knob = std::make_unique<ImageKnob>(name + "Slider", getImage("ParameterKnob"), kFrames);
    m_knob->addListener(this);
    m_knob->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    m_knob->setSliderStyle(getDragType() == dragCircular ? juce::Slider::Rotary
                                                         : juce::Slider::RotaryVerticalDrag);
    // The range has to be in place before the value is set below, because a slider clamps a value
    // to its current limits.
    applyRangeTo(*m_knob);
    m_knob->setWantsKeyboardFocus(true);
    addAndMakeVisible(*m_knob);

    m_valueLabel = std::make_unique<juce::Label>(name + "Value", juce::String());
    m_valueLabel->setEditable(false, false, false);
    m_valueLabel->setJustificationType(juce::Justification::centredRight);
    m_valueLabel->setColour(juce::Label::textColourId, juce::Colours::white);
    m_valueLabel->setFont(getFontByKey("EffectParameterKnobValue"));
    addAndMakeVisible(*m_valueLabel);

    m_knob->setValue(getValue(), juce::dontSendNotification);
    updateParameterValueLabel();
}

EffectParameterKnob::~EffectParameterKnob()
{
    m_knob.reset();
    m_valueLabel.reset();
}

void EffectParameterKnob::resized()
{
    m_valueLabel->setBounds(0, 17, 104, 20);
    m_knob->setBounds(109, 0, 36, 36);
}

void EffectParameterKnob::paint(juce::Graphics& g)
{
    paintTitle(g, m_nameFont, true);
}

// Circular dragging follows the mouse round the knob, linear dragging its vertical movement. Any
// other type is stored but leaves the slider's style as it was.
void EffectParameterKnob::setDragType(DragType type)
{
    ParameterKnob::setDragType(type);
    if (type == dragLinear)
        m_knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    else if (type == dragCircular)
        m_knob->setSliderStyle(juce::Slider::Rotary);
}

void EffectParameterKnob::setValue(double value)
{
    ParameterKnob::setValue(value);
    m_knob->setValue(value, juce::dontSendNotification);
    updateParameterValueLabel();
}

void EffectParameterKnob::setMinValue(double minimum)
{
    ParameterKnob::setMinValue(minimum);
    rangeChanged();
}

void EffectParameterKnob::setMaxValue(double maximum)
{
    ParameterKnob::setMaxValue(maximum);
    rangeChanged();
}

void EffectParameterKnob::setInterval(double interval)
{
    ParameterKnob::setInterval(interval);
    rangeChanged();
}

void EffectParameterKnob::rangeChanged()
{
    // While setRange is under way the range is incomplete; the slider takes
    // it once all three values are known.
    if (!isSettingRange())
    {
        applyRangeTo(*m_knob);
        // A new range can shift the slider's own value, so the stored one is applied again,
        // silently.
        m_knob->setValue(getValue(), juce::dontSendNotification);
    }
    updateParameterValueLabel();
    updateKnobImage();
}

void EffectParameterKnob::updateKnobImage()
{
    if (m_accessor == nullptr)
        return;
    // The minimum comes from the accessor rather than from the knob's own range, so the choice is
    // right even while setRange is under way. A minimum of -64 selects the centre strip with its
    // 127 frames, a minimum of 0 the plain one with 128.
    const int minimum = m_accessor->getParameterMin(m_effect, m_effectParameterIndex);
    // The flag records which strip is loaded, so an image is fetched only when the sign of the
    // minimum really changes.
    if (minimum < 0 && !m_centerImageInUse)
    {
        m_knob->setKnobImage(getImage("ParameterKnobCenter127"), kCenterFrames);
        m_centerImageInUse = true;
    }
    else if (minimum >= 0 && m_centerImageInUse)
    {
        m_knob->setKnobImage(getImage("ParameterKnob"), kFrames);
        m_centerImageInUse = false;
    }
}

void EffectParameterKnob::updateParameterValueLabel()
{
    m_valueLabel->setText(getTextFromValue(getValue()), juce::dontSendNotification);
}

void EffectParameterKnob::updateParameterValue()
{
    m_knob->setValue(getValue(), juce::dontSendNotification);
    updateParameterValueLabel();
}

void EffectParameterKnob::updateParameterName()
{
    // The title is painted by this component and is not a label, so a repaint is enough to show a
    // new name.
    repaint();
}

void EffectParameterKnob::sliderValueChanged(juce::Slider* slider)
{
    if (slider != m_knob.get())
        return;
    // The base version is called on purpose: the slider already holds the value and need not be
    // set again. Storing comes before notifying, because the panel's listener reads the value back
    // from this knob.
    ParameterKnob::setValue(m_knob->getValue());
    updateParameterValueLabel();
    sendChangeMessageToListeners();
}

void EffectParameterKnob::exitTextEdit(bool discard)
{
    m_valueLabel->hideEditor(discard);
}
