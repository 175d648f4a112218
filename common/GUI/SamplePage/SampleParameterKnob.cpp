/*
 * Shows one value through a slider for dragging and a label for typing, with the ParameterKnob
 * base holding the value itself. A drag arrives in sliderValueChanged() and typed text in
 * takeTypedText(); both store the value in the base, bring the display into line and then notify
 * the listeners. A call to setValue() updates the same parts, but the slider and label stay
 * silent. Derived classes override getTextFromValue() and getValueFromText(), and updateLabel()
 * picks up their text.
 */
#include "common/GUI/SamplePage/SampleParameterKnob.h"

#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Utilities.h"

SampleParameterKnob::SampleParameterKnob(const juce::String& name) : ParameterKnob(name)
{
    m_slider = std::make_unique<ImageKnob>(name + "Slider", getImage("ParameterKnob"), 128);
    m_slider->addListener(this);
    m_slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    m_slider->setSliderStyle(getDragType() == dragCircular ? juce::Slider::Rotary
                                                           : juce::Slider::RotaryVerticalDrag);
    applyRangeTo(*m_slider);
    m_slider->setWantsKeyboardFocus(true);
    addAndMakeVisible(*m_slider);

    m_label = std::make_unique<juce::Label>(name + "TextBox", juce::String());
    m_label->addListener(this);
    m_label->setFont(getFontByKey("SampleParameterKnobValue"));
    m_label->setJustificationType(juce::Justification::centred);
    // One click opens the editor, and losing focus keeps the typed text.
    m_label->setEditable(true, false, false);
    m_label->setColour(juce::Label::textColourId, juce::Colours::black);
    // The in-place editor draws no focus outline of its own.
    m_label->setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(*m_label);

    m_slider->setValue(getValue(), juce::dontSendNotification);
    // During this constructor the virtual call inside updateLabel() resolves to this class's
    // getTextFromValue(), so a derived knob with its own text has to call updateLabel() again in
    // its constructor.
    updateLabel();
}

SampleParameterKnob::~SampleParameterKnob()
{
    m_label.reset();
    m_slider.reset();
}

void SampleParameterKnob::setKnobImage(const juce::String& imageKey, int frameCount)
{
    m_slider->setKnobImage(getImage(imageKey), frameCount);
}

void SampleParameterKnob::setValue(double value)
{
    ParameterKnob::setValue(value);
    m_slider->setValue(value, juce::dontSendNotification);
    updateLabel();
}

// The base takes the bound before the slider does. While isSettingRange() is true the slider is
// left alone, so it does not see a half-changed range, such as a new minimum with the old maximum.
void SampleParameterKnob::setMinValue(double minimum)
{
    ParameterKnob::setMinValue(minimum);
    if (!isSettingRange())
        applyRangeTo(*m_slider);
    updateLabel();
}

void SampleParameterKnob::setMaxValue(double maximum)
{
    ParameterKnob::setMaxValue(maximum);
    if (!isSettingRange())
        applyRangeTo(*m_slider);
    updateLabel();
}

void SampleParameterKnob::setInterval(double interval)
{
    ParameterKnob::setInterval(interval);
    if (!isSettingRange())
        applyRangeTo(*m_slider);
    updateLabel();
}

void SampleParameterKnob::setDragType(DragType type)
{
    ParameterKnob::setDragType(type);
    if (type == dragLinear)
        m_slider->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    else if (type == dragCircular)
        m_slider->setSliderStyle(juce::Slider::Rotary);
}

// With discard false, a changed text is committed and comes back through labelTextChanged().
void SampleParameterKnob::exitTextEdit(bool discard)
{
    m_label->hideEditor(discard);
}

void SampleParameterKnob::resized()
{
    m_label->setBounds(1, 11, 50, 17);
    m_slider->setBounds(57, 0, 36, 36);
}

void SampleParameterKnob::paint(juce::Graphics& g)
{
    const auto image = getImage("SampleParameterKnobLabel");
    if (image.isValid())
        DoubleDensityImage::drawAt(g, image, 0, 10);
}

void SampleParameterKnob::sliderValueChanged(juce::Slider* slider)
{
    if (slider != m_slider.get())
        return;
    // Calls the base version directly, since the override would write the value back to the slider
    // that has just sent it.
    ParameterKnob::setValue(m_slider->getValue());
    updateLabel();
    sendChangeMessageToListeners();
}

void SampleParameterKnob::labelTextChanged(juce::Label* label)
{
    if (label == m_label.get())
        takeTypedText(label->getText());
}

void SampleParameterKnob::editorShown(juce::Label*, juce::TextEditor& editor)
{
    editor.setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
}

void SampleParameterKnob::textEditorTextChanged(juce::TextEditor&) {}

void SampleParameterKnob::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    takeTypedText(editor.getText());
}

void SampleParameterKnob::textEditorEscapeKeyPressed(juce::TextEditor&) {}

void SampleParameterKnob::textEditorFocusLost(juce::TextEditor& editor)
{
    takeTypedText(editor.getText());
}

// Writes the label again even after typing, so the entry is replaced by the knob's own wording of
// the value. Listeners are told even if the value is the same as before.
void SampleParameterKnob::takeTypedText(const juce::String& text)
{
    const double value = getValueFromText(text);
    ParameterKnob::setValue(value);
    m_slider->setValue(value, juce::dontSendNotification);
    updateLabel();
    sendChangeMessageToListeners();
}

void SampleParameterKnob::updateLabel()
{
    m_label->setText(getTextFromValue(getValue()), juce::dontSendNotification);
}

// Rounds to the nearest whole number, so 63.6 shows as "64".
juce::String SampleParameterKnob::getTextFromValue(double value)
{
    return juce::String(juce::roundToInt(value));
}

// Text without a leading number yields 0, and "12abc" yields 12.
double SampleParameterKnob::getValueFromText(const juce::String& text)
{
    return text.getDoubleValue();
}
