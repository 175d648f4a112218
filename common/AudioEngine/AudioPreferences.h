#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** The computer's audio output settings: device type, device name, buffer
    size, output pair and sample rate, each beside a flag that asks for the
    automatic choice. They live as one element, "AudioDeviceSettings", inside
    the preferences file; each setting is a child element named by its key
    whose attribute "Value" holds the value as text. */
class AudioPreferences
{
public:
    static constexpr const char* kElementName = "AudioDeviceSettings";

    AudioPreferences();
    AudioPreferences(const AudioPreferences& other);
    AudioPreferences& operator=(const AudioPreferences& other);
    virtual ~AudioPreferences();

    /** Takes a deep copy of the other's settings when its element has the right tag. */
    void assign(const AudioPreferences& other);

    /** Takes a deep copy of the element when it has the tag "AudioDeviceSettings";
        false, with nothing changed, otherwise. */
    bool fromXml(const juce::XmlElement* element);

    /** A copy of the settings element. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    juce::String getDeviceType() const { return readStringValue("DeviceType"); }
    juce::String getDeviceName() const { return readStringValue("DeviceName"); }
    int getBufferSize() const { return readIntValue("BufferSize"); }
    int getOutputChannelIndex() const { return readIntValue("OutputChannel"); }
    double getSampleRate() const { return readDoubleValue("SampleRate"); }
    bool isDefaultDeviceType() const { return readBoolValue("DefaultDeviceType", true); }
    bool isDefaultDeviceName() const { return readBoolValue("DefaultDeviceName", true); }
    bool isDefaultBufferSize() const { return readBoolValue("DefaultBufferSize", true); }
    bool isDefaultOutputChannelIndex() const { return readBoolValue("DefaultOutputChannel", true); }
    bool isDefaultSampleRate() const { return readBoolValue("DefaultSampleRate", true); }

    /** Each setter writes the Default flag first, then the value. */
    void setDeviceType(bool isDefault, const juce::String& type);
    void setDeviceName(bool isDefault, const juce::String& name);
    void setBufferSize(bool isDefault, int size);
    void setOutputChannelIndex(bool isDefault, int index);
    void setSampleRate(bool isDefault, double rate);

    juce::String readStringValue(const juce::String& key) const;
    int readIntValue(const juce::String& key) const;
    double readDoubleValue(const juce::String& key) const;
    bool readBoolValue(const juce::String& key, bool defaultValue) const;

    void writeValue(const juce::String& key, const juce::String& value);
    void writeValue(const juce::String& key, int value);
    void writeValue(const juce::String& key, double value);
    void writeValue(const juce::String& key, bool value);

private:
    std::unique_ptr<juce::XmlElement> m_settings;
};
