/*
 * Keeps the audio settings as text in one XML element that exists for the object's whole life. The
 * typed writers turn their value into text and end in the string writer, and the readers parse it
 * back, falling back to a default when a key is absent. Copying goes through assign, which takes
 * over the whole element or, on a wrong tag, nothing.
 */
#include "common/AudioEngine/AudioPreferences.h"

namespace
{
const char* const kValue = "Value";
}

AudioPreferences::AudioPreferences() : m_settings(std::make_unique<juce::XmlElement>(kElementName)) {}

// Delegates to the default constructor first, because assign copies into an element that must
// already exist.
AudioPreferences::AudioPreferences(const AudioPreferences& other) : AudioPreferences()
{
    assign(other);
}

AudioPreferences& AudioPreferences::operator=(const AudioPreferences& other)
{
    // Without this test a self-assignment would replace the element with an empty one and then
    // copy that onto itself.
    if (this != &other)
    {
        // Starting from a new element means that a source with the wrong tag leaves the defaults
        // here, whereas assign alone would keep the old settings.
        m_settings = std::make_unique<juce::XmlElement>(kElementName);
        assign(other);
    }
    return *this;
}

AudioPreferences::~AudioPreferences() = default;

void AudioPreferences::assign(const AudioPreferences& other)
{
    if (other.m_settings->hasTagName(kElementName))
        *m_settings = *other.m_settings;
}

bool AudioPreferences::fromXml(const juce::XmlElement* element)
{
    if (element == nullptr || !element->hasTagName(kElementName))
        return false;
    *m_settings = *element;
    return true;
}

std::unique_ptr<juce::XmlElement> AudioPreferences::createXml() const
{
    return std::make_unique<juce::XmlElement>(*m_settings);
}

// Like the other setters, stores the value even when isDefault is true, so flag and value are kept
// side by side.
void AudioPreferences::setDeviceType(bool isDefault, const juce::String& type)
{
    writeValue("DefaultDeviceType", isDefault);
    writeValue("DeviceType", type);
}

void AudioPreferences::setDeviceName(bool isDefault, const juce::String& name)
{
    writeValue("DefaultDeviceName", isDefault);
    writeValue("DeviceName", name);
}

void AudioPreferences::setBufferSize(bool isDefault, int size)
{
    writeValue("DefaultBufferSize", isDefault);
    writeValue("BufferSize", size);
}

void AudioPreferences::setOutputChannelIndex(bool isDefault, int index)
{
    writeValue("DefaultOutputChannel", isDefault);
    writeValue("OutputChannel", index);
}

void AudioPreferences::setSampleRate(bool isDefault, double rate)
{
    writeValue("DefaultSampleRate", isDefault);
    writeValue("SampleRate", rate);
}

juce::String AudioPreferences::readStringValue(const juce::String& key) const
{
    const auto* child = m_settings->getChildByName(key);
    return child != nullptr ? child->getStringAttribute(kValue) : juce::String();
}

int AudioPreferences::readIntValue(const juce::String& key) const
{
    const auto* child = m_settings->getChildByName(key);
    // A missing child and a missing attribute both give 0, so the caller cannot tell them from a
    // stored 0.
    return child != nullptr ? child->getIntAttribute(kValue, 0) : 0;
}

double AudioPreferences::readDoubleValue(const juce::String& key) const
{
    const auto* child = m_settings->getChildByName(key);
    return child != nullptr ? child->getDoubleAttribute(kValue, 0.0) : 0.0;
}

bool AudioPreferences::readBoolValue(const juce::String& key, bool defaultValue) const
{
    const auto* child = m_settings->getChildByName(key);
    // The getters pass true, so settings without any entry ask for the automatic choice
    // everywhere.
    return child != nullptr ? child->getBoolAttribute(kValue, defaultValue) : defaultValue;
}

void AudioPreferences::writeValue(const juce::String& key, const juce::String& value)
{
    auto* child = m_settings->getChildByName(key);
    // An existing child is reused, so a key keeps a single element; a second one would be hidden
    // behind the first in getChildByName.
    if (child == nullptr)
        child = m_settings->createNewChildElement(key);
    child->setAttribute(kValue, value);
}

void AudioPreferences::writeValue(const juce::String& key, int value)
{
    writeValue(key, juce::String(value));
}

void AudioPreferences::writeValue(const juce::String& key, double value)
{
    writeValue(key, juce::String(value));
}

void AudioPreferences::writeValue(const juce::String& key, bool value)
{
    // The explicit juce::String matters: a bare literal would convert to bool before juce::String,
    // and this overload would call itself without end.
    writeValue(key, juce::String(value ? "1" : "0"));
}
