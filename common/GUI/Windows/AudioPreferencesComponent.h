#pragma once

#include <memory>

#include "common/GUI/Windows/PreferencesBaseComponent.h"

class AudioEngine;
class AudioPreferences;

/** The "Audio Device" preference page: driver type, output device, channel
    pair, sample rate and buffer size of the computer's audio output. Each
    choice goes straight to the audio engine, which records it in the audio
    settings; the page then shows the settings again, announces the change
    and reports a failure in a message box. */
class AudioPreferencesComponent : public PreferencesBaseComponent,
                                  public juce::ComboBox::Listener,
                                  public juce::Button::Listener
{
public:
    /** The engine is the application's unless one is given. */
    explicit AudioPreferencesComponent(AudioEngine* engine = nullptr);
    ~AudioPreferencesComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void storeToPreferences() override {}
    void comboBoxChanged(juce::ComboBox* comboBox) override;
    void buttonClicked(juce::Button* button) override;

    AudioPreferences* getAudioPreferences() const;
    AudioEngine* getAudioEngine() const;

    /** Shows the stored settings without telling any listener. */
    void selectPreferencesItems();
    /** Refills the device list for the selected type. */
    void updateDriverName();
    /** Refills the output, rate and buffer lists for the selected device. */
    void updateSampleRateAndBufferSize();

    /** The text of a rate in the rate list: kHz with one decimal. */
    static juce::String getRateText(double rate);

    juce::ComboBox& getTypeList() { return *m_typeList; }
    juce::ComboBox& getDeviceList() { return *m_deviceList; }
    juce::ComboBox& getOutputList() { return *m_outputList; }
    juce::ComboBox& getRateList() { return *m_rateList; }
    juce::ComboBox& getBufferList() { return *m_bufferList; }
    juce::TextButton& getControlPanelButton() { return *m_controlPanelButton; }
    juce::Label& getBufferLabel() { return *m_bufferLabel; }

private:
    juce::StringArray m_typeNames;
    juce::StringArray m_deviceNames;
    juce::Array<int> m_bufferSizes;
    juce::Array<double> m_sampleRates;
    std::unique_ptr<juce::ComboBox> m_typeList;
    std::unique_ptr<juce::ComboBox> m_deviceList;
    std::unique_ptr<juce::ComboBox> m_outputList;
    std::unique_ptr<juce::ComboBox> m_rateList;
    std::unique_ptr<juce::ComboBox> m_bufferList;
    std::unique_ptr<juce::TextButton> m_controlPanelButton;
    std::unique_ptr<juce::Label> m_typeLabel;
    std::unique_ptr<juce::Label> m_deviceLabel;
    std::unique_ptr<juce::Label> m_outputLabel;
    std::unique_ptr<juce::Label> m_rateLabel;
    std::unique_ptr<juce::Label> m_bufferLabel;
    AudioEngine* m_engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPreferencesComponent)
};
