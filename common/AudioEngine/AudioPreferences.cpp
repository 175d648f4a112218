#include "common/AudioEngine/AudioPreferences.h"

void AudioPreferences::fromXml(const juce::XmlElement& element)
{
    m_settings = std::make_unique<juce::XmlElement>(element);
    m_settings->setTagName(kElementName);
}

std::unique_ptr<juce::XmlElement> AudioPreferences::createXml() const
{
    return m_settings != nullptr ? std::make_unique<juce::XmlElement>(*m_settings) : nullptr;
}
