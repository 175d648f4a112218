/*
 * Finds the resource folder once, then serves files from it by name and type. Load is the common
 * path to the bytes: LoadXml and LoadImage call it first for the size and again to fill the shared
 * scratch buffer, then decode from that buffer while holding its lock. The constructor uses the
 * same path to read the localised texts into a map, which later lookups search without a lock.
 */
#include "library/tbx/CTBXResource.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "library/tbx/RegularFileReader.h"
#include "library/tbx/TBXUtilities.h"

CTBXResource::CTBXResource() : m_folder(findResourceFolder())
{
    // All members are initialised before this body runs, so the folder and the buffer lock are
    // ready for LoadXml. The index copies its strings, so the parsed document may go at the end of
    // the statement.
    indexLocalizedStrings(LoadXml("LocalizableStrings", "xml").get());
}

CTBXResource::~CTBXResource()
{
    m_localizedStrings.clear();
    DisposeBuffer();
}

juce::File CTBXResource::findResourceFolder()
{
    juce::Array<juce::File> candidates;
    // A relative value is resolved against the current folder and an absolute one is used as it
    // is. An empty value adds no candidate.
    if (const char* env = std::getenv(kEnvironmentVariable); env != nullptr && *env != 0)
        candidates.add(juce::File::getCurrentWorkingDirectory().getChildFile(env));
    // The program's real path: the name it was started by is resolved against
    // the current folder, which is wrong for a start by name through PATH.
    const auto exeDir = juce::File::getSpecialLocation(juce::File::hostApplicationPath).getParentDirectory();
    candidates.add(exeDir.getChildFile("Resources"));
    candidates.add(exeDir.getChildFile("../share/vexagrainbox"));
    for (const auto& folder : candidates)
        if (folder.isDirectory())
            return folder;
    // With an empty folder fileFor refuses every name, so all loads report a missing resource.
    return {};
}

void CTBXResource::indexLocalizedStrings(const juce::XmlElement* root)
{
    m_stringsLoaded = root != nullptr;
    if (root == nullptr)
        return;
    for (const auto* element : root->getChildIterator())
    {
        if (!element->isTextElement())
        {
            // The first entry of a key wins; one without "Text" reads as empty.
            m_localizedStrings.emplace(element->getTagName(), element->getStringAttribute("Text"));
        }
    }
}

juce::File CTBXResource::fileFor(const juce::String& name, const juce::String& type) const
{
    // Names or types with a path separator are refused, and so are the two dot names. The empty
    // File returned is what callers take as "not found".
    if (m_folder == juce::File() || name.isEmpty() || name.containsAnyOf("/\\") ||
        type.containsAnyOf("/\\") || name == "." || name == "..")
        return {};
    return m_folder.getChildFile(type.isEmpty() ? name : name + "." + type);
}

int CTBXResource::Load(const juce::String& name, const juce::String& type, void* buffer, int limit,
                       int* fileSize)
{
    const auto file = fileFor(name, type);
    if (file == juce::File() || !file.existsAsFile())
    {
        if (fileSize != nullptr)
            *fileSize = -1;
        return 0;
    }
    const auto size = file.getSize();
    // Set before the buffer is checked, so a size query gets its answer although the call returns
    // 0. Sizes beyond the int range are reported as the largest int.
    if (fileSize != nullptr)
        *fileSize = static_cast<int>(juce::jmin<juce::int64>(size, std::numeric_limits<int>::max()));
    if (size < 1 || buffer == nullptr || limit <= 0)
        return 0;
    // Whatever may have taken the file's place since is not waited on.
    juce::MemoryBlock bytes;
    if (RegularFileReader::read(file, bytes) != RegularFileReader::Outcome::read)
        return 0;
    // The smallest of three counts: the bytes just read, the size measured earlier and the
    // caller's limit. A 5000-byte file with limit 4096 copies 4096; if it shrank to 100 bytes in
    // between, 100 are copied.
    const auto read = juce::jmin(bytes.getSize(), static_cast<size_t>(juce::jmin<juce::int64>(size, limit)));
    std::memcpy(buffer, bytes.getData(), read);
    return static_cast<int>(read);
}

std::unique_ptr<juce::XmlElement> CTBXResource::LoadXml(const juce::String& name, const juce::String& type)
{
    int size = -1;
    Load(name, type, nullptr, 0, &size);
    if (size < 1)
        return nullptr;
    // Held until parsing is done, because another load could refill or reallocate the buffer.
    // AllocateBuffer takes the same lock again, which works because juce::CriticalSection is
    // re-entrant.
    const juce::ScopedLock lock(m_bufferLock);
    AllocateBuffer(size);
    const int read = Load(name, type, m_buffer.get(), size, nullptr);
    if (read < 1)
        return nullptr;
    // Uses the count read, not the buffer's capacity: bytes left from an earlier, larger resource
    // may follow.
    return parseXmlBytes(m_buffer.get(), static_cast<size_t>(read));
}

juce::Image CTBXResource::LoadImage(const juce::String& name, const juce::String& type)
{
    int size = -1;
    Load(name, type, nullptr, 0, &size);
    if (size < 1)
        return {};
    // As in LoadXml, the lock must cover the decoding as well as the read.
    const juce::ScopedLock lock(m_bufferLock);
    AllocateBuffer(size);
    const int read = Load(name, type, m_buffer.get(), size, nullptr);
    if (read < 1)
        return {};
    return juce::ImageFileFormat::loadFrom(m_buffer.get(), static_cast<size_t>(read));
}

juce::String CTBXResource::GetFullPath(const juce::String& name, const juce::String& type) const
{
    const auto file = fileFor(name, type);
    return file.existsAsFile() ? file.getFullPathName() : juce::String();
}

juce::String CTBXResource::GetLocalizedString(const juce::String& key) const
{
    // A missing key and an empty text look the same here; hasLocalizedString tells them apart.
    const auto found = m_localizedStrings.find(key);
    return found != m_localizedStrings.end() ? found->second : juce::String();
}

bool CTBXResource::hasLocalizedString(const juce::String& key) const
{
    return m_localizedStrings.find(key) != m_localizedStrings.end();
}

void CTBXResource::AllocateBuffer(int size)
{
    const juce::ScopedLock lock(m_bufferLock);
    if (size > m_bufferCapacity)
    {
        // The old contents are dropped, not copied, and pointers into the buffer become invalid
        // when it grows.
        m_buffer.free();
        m_buffer.malloc(static_cast<size_t>(size));
        m_bufferCapacity = size;
    }
}

void CTBXResource::DisposeBuffer()
{
    const juce::ScopedLock lock(m_bufferLock);
    m_buffer.free();
    // Must go to zero with the memory, or the next AllocateBuffer would take the freed buffer as
    // large enough.
    m_bufferCapacity = 0;
}
