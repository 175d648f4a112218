#pragma once

#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <unordered_map>

#include "library/tbx/CTBXSingleton.h"

/** Reads the program's resource files (raw bytes, XML documents, images), each
    named by a resource name and a type (the file extension), and looks up the
    localised user texts of "LocalizableStrings.xml".

    The resource folder is resolved once, at construction: the first existing
    folder of $VXGBX_RESOURCES, <exe dir>/Resources and
    <exe dir>/../share/vexagrainbox, where <exe dir> is the folder of the
    program's file (/proc/self/exe), however it was started.

    Text lookups are safe from any thread: the table is read-only after
    construction. Loads share one scratch buffer and belong to the message
    thread. */
class CTBXResource : public CTBXSingleton<CTBXResource>
{
public:
    CTBXResource();
    virtual ~CTBXResource();

    /** Reads at most limit bytes of name.type into buffer and returns the number
        of bytes read. fileSize, when given, receives the resource's size, or -1
        when it does not exist. A null buffer with limit 0 is a size query. */
    int Load(const juce::String& name, const juce::String& type, void* buffer, int limit, int* fileSize);

    /** The resource parsed as XML, or null. */
    std::unique_ptr<juce::XmlElement> LoadXml(const juce::String& name, const juce::String& type);

    /** The resource decoded as an image; a null image when missing or undecodable. */
    juce::Image LoadImage(const juce::String& name, const juce::String& type);
    juce::Image LoadImageTBX(const juce::String& name, const juce::String& type)
    {
        return LoadImage(name, type);
    }

    /** Full path of name.type, or empty when it does not exist. */
    juce::String GetFullPath(const juce::String& name, const juce::String& type) const;

    /** The "Text" of the entry named key; empty when the table, the entry or
        its attribute is missing. */
    juce::String GetLocalizedString(const juce::String& key) const;

    /** Whether the table is loaded and has an entry named key. */
    bool hasLocalizedString(const juce::String& key) const;

    /** Makes the scratch buffer at least size bytes; it never shrinks. */
    void AllocateBuffer(int size);
    void DisposeBuffer();
    int getBufferCapacity() const { return m_bufferCapacity; }

    /** The folder that resources are read from; nonexistent when none was found. */
    const juce::File& getResourceFolder() const { return m_folder; }

    /** Whether LocalizableStrings.xml was read and parsed. */
    bool hasLocalizedStrings() const { return m_stringsLoaded; }

    static constexpr const char* kEnvironmentVariable = "VXGBX_RESOURCES";

private:
    static juce::File findResourceFolder();
    juce::File fileFor(const juce::String& name, const juce::String& type) const;
    void indexLocalizedStrings(const juce::XmlElement* root);

    const juce::File m_folder;
    bool m_stringsLoaded = false;
    std::unordered_map<juce::String, juce::String> m_localizedStrings;
    // The scratch buffer is shared: images and documents are loaded from the
    // message thread and from the browser's scan thread.
    juce::CriticalSection m_bufferLock;
    juce::HeapBlock<char> m_buffer;
    int m_bufferCapacity = 0;

    JUCE_DECLARE_NON_COPYABLE(CTBXResource)
};
