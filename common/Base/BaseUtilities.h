#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

/** The free functions every folder may use: message posting, localised
    texts, and the bank, sample, pattern and file name helpers. Each degrades
    quietly (the message dropped, the key itself) when the object it needs does
    not exist. The application's own getters are in common/Core/Utilities.h. */

void broadcastMessage(juce::Message* message, juce::MessageListener* sender);
void broadcastChangeMessage(juce::MessageListener* sender);

/** The text of a key; empty when the table lacks it; the key itself without resources. */
juce::String getLocalizedString(const juce::String& key);
bool hasLocalizedString(const juce::String& key);

juce::String getApplicationVersionString();
juce::String getBankNumberString(int bank);
juce::String getSampleNumberString(int sample);
juce::String getSequenceNumberString(int sequence);
juce::String getAvailableString(const juce::String& s);
bool isUsingMultiByteChar(const juce::String& s);
juce::String getShortFileName(const juce::File& file);
juce::String getFileNameByPrefix(const juce::String& prefix, int bank);
juce::File addExtensionToFile(const juce::File& file, const juce::String& extension);
bool isValidFileNameInSystem(const juce::String& name);
