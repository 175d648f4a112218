#pragma once

#include <memory>

#include "common/GUI/Windows/PreferencesBaseComponent.h"

/** The "Common" preference page: the knob mode and whether to warn before
    writing to the instrument. It follows message 4, so changes made
    elsewhere show at once. */
class CommonPreferencesComponent : public PreferencesBaseComponent,
                                   public juce::Button::Listener,
                                   public juce::ComboBox::Listener,
                                   public juce::MessageListener
{
public:
    CommonPreferencesComponent();
    ~CommonPreferencesComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void storeToPreferences() override {}
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* comboBox) override;

    /** Shows the stored values without telling any listener. */
    void updateComponents();

    juce::ToggleButton& getWarnToggle() { return *m_warnToggle; }
    juce::ComboBox& getKnobModeList() { return *m_knobModeList; }
    juce::Label& getKnobModeLabel() { return *m_knobModeLabel; }

private:
    std::unique_ptr<juce::ToggleButton> m_warnToggle;
    std::unique_ptr<juce::ComboBox> m_knobModeList;
    std::unique_ptr<juce::Label> m_knobModeLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CommonPreferencesComponent)
};
