/*
 * Gives the application shared helpers for broadcasting messages, looking up text and forming
 * display and file names. The broadcast and text functions work through singletons that may not
 * exist; they then discard the message, return the key or report no text.
 */
#include "common/Base/BaseUtilities.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "library/tbx/CTBXResource.h"
#include "library/tbx/TBXUtilities.h"

void broadcastMessage(juce::Message* message, juce::MessageListener* sender)
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->broadcastMessage(message, sender);
    else if (message != nullptr)
    {
        // A fresh message has a reference count of 0, so taking and dropping a Ptr deletes it.
        // Callers can therefore pass a new message whether or not an engine exists.
        const juce::Message::Ptr discarded(message);
    }
}

void broadcastChangeMessage(juce::MessageListener* sender)
{
    if (CTBXSingleton<MessageEngine>::sm_pInstance != nullptr)
        broadcastMessage(new ApplicationMessage(MessageDataChanged), sender);
}

juce::String getLocalizedString(const juce::String& key)
{
    if (auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance)
        return resource->GetLocalizedString(key);
    return key;
}

bool hasLocalizedString(const juce::String& key)
{
    auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance;
    return resource != nullptr && resource->hasLocalizedString(key);
}

juce::String getApplicationVersionString()
{
    return "1.0.1";
}

juce::String getBankNumberString(int bank)
{
    static const juce::String letters("ABCDEFGH");
    // Clipping keeps the index inside the eight letters: bank 1 gives B and bank 9 gives H.
    return juce::String::charToString(letters[clipInt(bank, 0, 7)]);
}

juce::String getSampleNumberString(int sample)
{
    // Sample 0 takes the name of note 48.
    return noteNumberToString(sample + 48);
}

juce::String getSequenceNumberString(int sequence)
{
    return juce::String(sequence + 1);
}

juce::String getAvailableString(const juce::String& s)
{
    return s.toUpperCase();
}

bool isUsingMultiByteChar(const juce::String& s)
{
    for (auto p = s.getCharPointer(); !p.isEmpty(); ++p)
        if (*p > 127)
            return true;
    return false;
}

juce::String getShortFileName(const juce::File& file)
{
    const auto name = file.getFileName();
    // A name of 30 characters stays whole; 31 or more become 27 plus three dots, which is 30
    // again.
    return name.length() >= 31 ? name.substring(0, 27) + "..." : name;
}

juce::String getFileNameByPrefix(const juce::String& prefix, int bank)
{
    const auto start = prefix.isEmpty() ? juce::String("Bank") : prefix;
    return start + "_" + juce::String(bank + 1) + ".vxgbx_bank";
}

juce::File addExtensionToFile(const juce::File& file, const juce::String& extension)
{
    // An existing extension is replaced, not added to: song.wav with aif becomes song.aif.
    return file.hasFileExtension(extension) ? file : file.withFileExtension(extension);
}

bool isValidFileNameInSystem(const juce::String& name)
{
    static const juce::String invalidCharacters("\\/:*?\"<>|");
    if (name.containsAnyOf(invalidCharacters) || name.startsWithChar('.'))
        return false;
    return name.length() <= 128;
}
