/*
 * Builds the warning shown before data goes out and turns the user's answer into the dialog's
 * result. Clicks on OK and Cancel arrive in buttonClicked(), which hands them to confirm() or
 * cancel(); both end in closeModalDialog(). The toggle acts only through confirm(), which reads
 * its state, so ticking it and then cancelling changes no preference.
 */
#include "common/GUI/Dialogs/WriteWarningComponent.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"

namespace
{
std::unique_ptr<juce::Label> makeMessageLabel(const juce::String& key)
{
    auto label = std::make_unique<juce::Label>("new label", getLocalizedString(key));
    label->setFont(juce::Font(15.0f, juce::Font::plain));
    label->setJustificationType(juce::Justification::centredLeft);
    label->setEditable(false, false, false);
    label->setBorderSize({});
    label->setColour(juce::Label::textColourId, juce::Colours::black);
    label->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    return label;
}
} // namespace

WriteWarningComponent::WriteWarningComponent(bool showDontConfirm, bool isWrite)
    : m_showDontConfirm(showDontConfirm), m_isWrite(isWrite)
{
    m_message1 = makeMessageLabel(isWrite ? "WarnBeforeTransmitting_WriteMessage1"
                                          : "WarnBeforeTransmitting_UpdateMessage1");
    m_message2 = makeMessageLabel("WarnBeforeTransmitting_Message2");
    addAndMakeVisible(*m_message1);
    addAndMakeVisible(*m_message2);

    m_okButton = std::make_unique<juce::TextButton>("OkButton");
    m_okButton->setButtonText(getLocalizedString("Button_Ok"));
    m_cancelButton = std::make_unique<juce::TextButton>("CancelButton");
    m_cancelButton->setButtonText(getLocalizedString("Button_Cancel"));
    m_dontConfirm = std::make_unique<juce::ToggleButton>("DontWarning");
    m_dontConfirm->setButtonText(getLocalizedString("WarnBeforeTransmitting_DontConfirmNext"));
    m_dontConfirm->setColour(juce::ToggleButton::textColourId, juce::Colours::black);
    m_dontConfirm->setColour(juce::ToggleButton::tickColourId, juce::Colours::black);
    m_dontConfirm->setColour(juce::ToggleButton::tickDisabledColourId, juce::Colours::darkgrey);
    // The list type is spelled out because the three pointers differ in type, and auto could not
    // deduce a common one.
    for (auto* button :
         std::initializer_list<juce::Button*>{m_okButton.get(), m_cancelButton.get(), m_dontConfirm.get()})
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    // The toggle exists even when it is not offered, so resized() and the accessor can use it
    // without a null check.
    m_dontConfirm->setVisible(showDontConfirm);
    // Return confirms; Escape is left to no button, so it never cancels a write.
    m_okButton->addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    setSize(kWidth, kHeight);
}

WriteWarningComponent::~WriteWarningComponent() = default;

juce::String WriteWarningComponent::getMessageText() const
{
    return m_message1->getText() + "\n" + m_message2->getText();
}

void WriteWarningComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void WriteWarningComponent::resized()
{
    // The texts and OK all end at x = 440 (16 + 424 and 368 + 72); Cancel ends at 360, 8 pixels
    // before OK.
    m_message1->setBounds(16, 16, 424, 16);
    m_message2->setBounds(16, 40, 424, 16);
    m_okButton->setBounds(368, 72, 72, 24);
    m_cancelButton->setBounds(288, 72, 72, 24);
    m_dontConfirm->setBounds(16, 72, 256, 24);
}

void WriteWarningComponent::buttonClicked(juce::Button* button)
{
    // The toggle's clicks arrive here too and match neither branch.
    if (button == m_okButton.get())
        confirm();
    else if (button == m_cancelButton.get())
        cancel();
}

void WriteWarningComponent::confirm()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    // A toggle that was not offered counts for nothing, even if its state is on.
    if (m_showDontConfirm && preferences != nullptr && m_dontConfirm->getToggleState())
    {
        // Stored before the broadcast, so that a receiver that reads the preference finds the new
        // value.
        preferences->m_warningBeforeWriting = false;
        broadcastMessage(new ApplicationMessage(MessagePreferencesChanged), nullptr);
    }
    closeModalDialog(1);
}

void WriteWarningComponent::cancel()
{
    closeModalDialog(0);
}

void WriteWarningComponent::closeModalDialog(int result)
{
    // Without an enclosing DialogWindow nothing is closed, but a preference change made by
    // confirm() still stands.
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(result);
}
