#pragma once

#include <juce_graphics/juce_graphics.h>
#include <memory>

#include "library/tbx/CTBXSingleton.h"

/** Reads the program's resource files (raw bytes, XML, images) by name and
    type, and looks up the localised user texts of "LocalizableStrings.xml".

    The resource folder is resolved once, at construction: the first existing
    folder of $VXGBX_RESOURCES, <exe dir>/Resources and
    <exe dir>/../share/vexagrainbox. */
class CTBXResource : public CTBXSingleton<CTBXResource>
{
public:
    CTBXResource();
    virtual ~CTBXResource();

    /** Reads at most limit bytes of name.type into buffer; returns the bytes read.
        fileSize, when given, receives the file's size, or -1 when it does not exist.
        A null buffer with limit 0 is a size query. */
    int Load(const juce::String& name, const juce::String& type, void* buffer, int limit, int* fileSize);

    /** The resource parsed as XML, or null. */
    std::unique_ptr<juce::XmlElement> LoadXml(const juce::String& name, const juce::String& type);

    /** The resource decoded as an image; invalid when missing or undecodable. */
    juce::Image LoadImage(const juce::String& name, const juce::String& type);
    juce::Image LoadImageTBX(const juce::String& name, const juce::String& type) { return LoadImage(name, type); }

    /** Full path of name.type, or empty when it does not exist. */
    juce::String GetFullPath(const juce::String& name, const juce::String& type) const;

    juce::String GetLocalizedString(const juce::String& key) const;
    bool hasLocalizedString(const juce::String& key) const;

    void AllocateBuffer(int size);
    void DisposeBuffer();
    int getBufferCapacity() const { return m_bufferCapacity; }

    /** The folder that resources are read from; nonexistent when none was found. */
    const juce::File& getResourceFolder() const { return m_folder; }

private:
    static juce::File findResourceFolder();
    juce::File fileFor(const juce::String& name, const juce::String& type) const;

    std::unique_ptr<juce::XmlElement> m_localizedStrings;
    juce::HeapBlock<char> m_buffer;
    int m_bufferCapacity = 0;
    juce::File m_folder;
};
