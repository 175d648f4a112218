/*
 * Shows and edits two fields of the shared PreferencesData, the knob mode and the warning before
 * writing. A change by the user goes straight into that object and is then announced through
 * sendPreferencesChangedMessage. In the other direction, a MessagePreferencesChanged from the
 * MessageEngine makes the page read both fields again, without notifying its own listeners, so a
 * refresh does not become another write.
 */
#include "common/GUI/Windows/CommonPreferencesComponent.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"

CommonPreferencesComponent::CommonPreferencesComponent()
    : m_warnToggle(std::make_unique<juce::ToggleButton>("new toggle button")),
      m_knobModeList(std::make_unique<juce::ComboBox>("new combo box")),
      m_knobModeLabel(std::make_unique<juce::Label>("new label", "Knob Mode"))
{
    addAndMakeVisible(*m_knobModeLabel);
    m_knobModeLabel->setText(getLocalizedString("Preferences_Common_KnobMode"), juce::dontSendNotification);
    m_knobModeLabel->setFont(juce::Font("DejaVu Sans", 15.0f, juce::Font::plain));
    m_knobModeLabel->setJustificationType(juce::Justification::centredLeft);
    m_knobModeLabel->setEditable(false, false, false);
    m_knobModeLabel->setColour(juce::Label::textColourId, juce::Colours::black);
    m_knobModeLabel->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);

    addAndMakeVisible(*m_knobModeList);
    m_knobModeList->setEditableText(false);
    m_knobModeList->setJustificationType(juce::Justification::centredLeft);
    m_knobModeList->setTextWhenNothingSelected({});
    m_knobModeList->setTextWhenNoChoicesAvailable("(no choices)");
    // Item ids start at 1 because JUCE takes 0 as no selection, while the preference holds the
    // zero-based index: Linear has id 1 and is stored as 0, Circular has id 2 and is stored as 1.
    m_knobModeList->addItem(getLocalizedString("Preferences_Common_KnobMode_Linear"), 1);
    m_knobModeList->addItem(getLocalizedString("Preferences_Common_KnobMode_Circular"), 2);
    m_knobModeList->addListener(this);

    addAndMakeVisible(*m_warnToggle);
    m_warnToggle->setButtonText(getLocalizedString("Preferences_Common_WarnBeforeWriting"));
    m_warnToggle->setColour(juce::ToggleButton::textColourId, juce::Colours::black);
    m_warnToggle->addListener(this);

    setSize(590, 300);
    updateComponents();
    // Registered last, so a message finds the controls built and filled.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
}

CommonPreferencesComponent::~CommonPreferencesComponent()
{
    // Leaves the engine before the controls go, because handleMessage leads to updateComponents,
    // which dereferences them.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_warnToggle.reset();
    m_knobModeList.reset();
    m_knobModeLabel.reset();
}

void CommonPreferencesComponent::updateComponents()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (preferences == nullptr)
        return;
    m_warnToggle->setToggleState(preferences->m_warningBeforeWriting, juce::dontSendNotification);
    // A stored index that matches no item leaves the list without a selection.
    m_knobModeList->setSelectedItemIndex(preferences->m_knobMode, juce::dontSendNotification);
}

void CommonPreferencesComponent::handleMessage(const juce::Message& message)
{
    if (ApplicationMessage::idOf(message) == MessagePreferencesChanged)
        updateComponents();
}

void CommonPreferencesComponent::buttonClicked(juce::Button* button)
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    // Without preferences the toggle still flips on screen, but nothing is stored or announced.
    if (button != m_warnToggle.get() || preferences == nullptr)
        return;
    // JUCE reports the click after the toggle has flipped, so this is already the new value.
    preferences->m_warningBeforeWriting = m_warnToggle->getToggleState();
    sendPreferencesChangedMessage();
}

void CommonPreferencesComponent::comboBoxChanged(juce::ComboBox* comboBox)
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (comboBox != m_knobModeList.get() || preferences == nullptr)
        return;
    preferences->m_knobMode = m_knobModeList->getSelectedItemIndex();
    sendPreferencesChangedMessage();
}

void CommonPreferencesComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void CommonPreferencesComponent::resized()
{
    m_knobModeLabel->setBounds(16, 16, 120, 24);
    m_knobModeList->setBounds(144, 16, 150, 24);
    m_warnToggle->setBounds(16, 56, 328, 24);
}
