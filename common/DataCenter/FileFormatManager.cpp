/*
 * Maps file extensions to file types through one map, which the constructor fills and the lookups
 * read. Registration and lookup both bring an extension to lower case with a leading dot, so upper
 * or lower case in a file's name makes no difference.
 */
#include "common/DataCenter/FileFormatManager.h"

FileFormatManager::FileFormatManager()
{
    addExtension(".vxgbx_all", kFileTypeAllData);
    addExtension(".vxgbx_bank", kFileTypeBankData);
    addExtension(".vxgbx_sample", kFileTypeSampleData);
    addExtension(".vxgbx_seq", kFileTypeSequenceSet);
    addExtension(".vxgbx_glob", kFileTypeGlobalData);
    addExtension(".wav", kFileTypeAudioFile);
    addExtension(".aif", kFileTypeAudioFile);
    addExtension(".aiff", kFileTypeAudioFile);
    addExtension(".mid", kFileTypeMidiFile);
}

// The dot is added only when missing, so "WAV" and ".Wav" both give the key ".wav". Empty text
// stays empty instead of becoming a lone ".", which lets addExtension drop it.
juce::String FileFormatManager::normalise(const juce::String& extension)
{
    if (extension.isEmpty())
        return {};
    const auto lower = extension.toLowerCase();
    return lower.startsWithChar('.') ? lower : "." + lower;
}

void FileFormatManager::addExtension(const juce::String& extension, FileTypes type)
{
    const auto key = normalise(extension);
    if (key.isNotEmpty())
        m_extensions.emplace(key, type);
}

FileTypes FileFormatManager::getFileType(const juce::File& file) const
{
    // JUCE returns the last extension with its dot, so lowering the case is enough to match a key:
    // "Take.1.WAV" gives ".wav".
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension.isEmpty())
        return kFileTypeNotSupported;
    const auto found = m_extensions.find(extension);
    return found != m_extensions.end() ? found->second : kFileTypeNotSupported;
}

juce::StringArray FileFormatManager::getSupportedExtensions(FileTypes type) const
{
    juce::StringArray extensions;
    for (const auto& [extension, extensionType] : m_extensions)
    {
        if (extensionType == type)
            extensions.add(extension);
    }
    return extensions;
}

juce::StringArray FileFormatManager::getSupportedExtensions() const
{
    juce::StringArray extensions;
    for (const auto& entry : m_extensions)
        extensions.add(entry.first);
    return extensions;
}
