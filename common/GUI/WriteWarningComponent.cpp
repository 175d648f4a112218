/*
 * Asks for confirmation before a transfer and reports the answer as the modal result of the
 * surrounding dialog. The constructor picks the texts and wires the buttons to confirm() and
 * cancel(), which both end in finish(). Just confirm() touches the preferences, and it does so
 * before the dialog closes.
 */
#include "common/GUI/WriteWarningComponent.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"

WriteWarningComponent::WriteWarningComponent(bool showDontConfirm, bool isWrite)
{
    m_message1.setText(getLocalizedString(isWrite ? "WarnBeforeTransmitting_WriteMessage1"
                                                  : "WarnBeforeTransmitting_UpdateMessage1"),
                       juce::dontSendNotification);
    m_message2.setText(getLocalizedString("WarnBeforeTransmitting_Message2"), juce::dontSendNotification);
    for (auto* label : {&m_message1, &m_message2})
    {
        label->setColour(juce::Label::textColourId, juce::Colours::black);
        label->setFont(juce::Font(15.0f, juce::Font::plain));
        label->setJustificationType(juce::Justification::centredLeft);
        label->setBorderSize({});
        addAndMakeVisible(*label);
    }
    m_dontConfirm.setButtonText(getLocalizedString("WarnBeforeTransmitting_DontConfirmNext"));
    m_dontConfirm.setColour(juce::ToggleButton::textColourId, juce::Colours::black);
    m_dontConfirm.setColour(juce::ToggleButton::tickColourId, juce::Colours::black);
    m_dontConfirm.setColour(juce::ToggleButton::tickDisabledColourId, juce::Colours::darkgrey);
    // Added hidden first, so that showDontConfirm alone decides whether the toggle appears.
    addChildComponent(m_dontConfirm);
    m_dontConfirm.setVisible(showDontConfirm);
    m_okButton.setButtonText(getLocalizedString("Button_Ok"));
    m_cancelButton.setButtonText(getLocalizedString("Button_Cancel"));
    m_okButton.onClick = [this] { confirm(); };
    m_cancelButton.onClick = [this] { cancel(); };
    addAndMakeVisible(m_okButton);
    addAndMakeVisible(m_cancelButton);
    setSize(kWidth, kHeight);
}

WriteWarningComponent::~WriteWarningComponent() = default;

juce::String WriteWarningComponent::getMessageText() const
{
    return m_message1.getText() + "\n" + m_message2.getText();
}

void WriteWarningComponent::confirm()
{
    // The visibility test keeps a toggle that was never offered from changing the preference, even
    // if it is ticked.
    if (m_dontConfirm.isVisible() && m_dontConfirm.getToggleState())
    {
        if (auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance)
            preferences->m_warningBeforeWriting = false;
        // Sent after the store, so listeners that read the preference find the new value.
        broadcastMessage(new ApplicationMessage(MessagePreferencesChanged), nullptr);
    }
    finish(1);
}

// A ticked toggle is ignored here: cancelling leaves the preference as it was.
void WriteWarningComponent::cancel()
{
    finish(0);
}

void WriteWarningComponent::finish(int result)
{
    // Without a DialogWindow parent nothing is closed and the result is dropped.
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(result);
}

void WriteWarningComponent::resized()
{
    // The buttons end at 368 + 72 = 440 and 72 + 24 = 96, which leaves a 16 pixel margin in the
    // 456 by 112 area.
    m_message1.setBounds(16, 16, 424, 16);
    m_message2.setBounds(16, 40, 424, 16);
    m_dontConfirm.setBounds(16, 72, 256, 24);
    m_cancelButton.setBounds(288, 72, 72, 24);
    m_okButton.setBounds(368, 72, 72, 24);
}
