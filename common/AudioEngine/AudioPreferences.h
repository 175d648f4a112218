#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** The audio device settings that the preferences file stores under
    "AudioDeviceSettings". Until the audio engine reads them it keeps the
    element it was given, so that the settings survive a read and a write. */
class AudioPreferences
{
public:
    static constexpr const char* kElementName = "AudioDeviceSettings";

    AudioPreferences() = default;
    virtual ~AudioPreferences() = default;

    /** Takes over a copy of the settings element. */
    void fromXml(const juce::XmlElement& element);

    /** A copy of the settings element, or null when none is held. */
    std::unique_ptr<juce::XmlElement> createXml() const;

private:
    std::unique_ptr<juce::XmlElement> m_settings;

    JUCE_DECLARE_NON_COPYABLE(AudioPreferences)
};
