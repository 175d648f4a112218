/*
 * Holds all preferences in a map that the constructor fills from an XML file. Reads and writes
 * touch only that map; synchronize rebuilds the whole document from it and replaces the file, and
 * the destructor calls it a last time. Changes therefore reach the disk only at those two points.
 */
#include "library/tbx/CTBXPreferences.h"

#include "library/tbx/SafeFileWriter.h"
#include "library/tbx/TBXUtilities.h"

CTBXPreferences::CTBXPreferences(const juce::String& applicationId) : m_applicationId(applicationId)
{
    juce::MemoryBlock bytes;
    // A missing file, unparsable XML or a different root tag leaves the map empty, so every read
    // gives its default.
    if (!getFile().loadFileAsData(bytes))
        return;
    const auto root = parseXmlBytes(bytes.getData(), bytes.getSize());
    if (root == nullptr || !root->hasTagName("CTBXPreferences"))
        return;
    for (const auto* entry : root->getChildWithTagNameIterator("Entry"))
    {
        Value value;
        // Any type other than "Integer", even a missing one, is taken as text.
        value.isInteger = entry->getStringAttribute("Type") == "Integer";
        value.text = entry->getStringAttribute("Value");
        m_values[entry->getStringAttribute("Key")] = value;
    }
}

CTBXPreferences::~CTBXPreferences()
{
    synchronize();
}

juce::File CTBXPreferences::getFile() const
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    // Only an absolute path is accepted from the environment; an empty or relative one gives the
    // default.
    const auto base = xdg.startsWithChar('/') ? juce::File(xdg) : juce::File("~/.config");
    return base.getChildFile("vexaGRAINBOX").getChildFile(m_applicationId + ".xml");
}

bool CTBXPreferences::synchronize()
{
    juce::XmlElement root("CTBXPreferences");
    for (const auto& [key, value] : m_values)
    {
        auto* entry = root.createNewChildElement("Entry");
        entry->setAttribute("Key", key);
        entry->setAttribute("Type", value.isInteger ? "Integer" : "String");
        entry->setAttribute("Value", value.text);
    }
    const auto file = getFile();
    // Creates missing parents too, and succeeds when the folder is already there.
    if (!file.getParentDirectory().createDirectory())
        return false;
    const auto text = root.toString();
    return SafeFileWriter::write(file, [&text](juce::OutputStream& out)
                                 { return out.write(text.toRawUTF8(), text.getNumBytesAsUTF8()); });
}

bool CTBXPreferences::writeInteger(const juce::String& key, int value)
{
    // Replaces an entry of the same key whatever its type, so a key can change from text to
    // integer.
    m_values[key] = {true, juce::String(value)};
    return true;
}

bool CTBXPreferences::writeString(const juce::String& key, const juce::String& value)
{
    // Checked before storing, so a refused text leaves the key's earlier value in place.
    if (!juce::CharPointer_UTF8::isValidString(value.toRawUTF8(), std::numeric_limits<int>::max()))
        return false;
    m_values[key] = {false, value};
    return true;
}

int CTBXPreferences::readInteger(const juce::String& key, int defaultValue) const
{
    const auto it = m_values.find(key);
    // A key stored as text counts as absent here, even if the text is "12"; readString likewise
    // gives its default for an integer.
    if (it == m_values.end() || !it->second.isInteger)
        return defaultValue;
    return it->second.text.getIntValue();
}

juce::String CTBXPreferences::readString(const juce::String& key, const juce::String& defaultValue) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || it->second.isInteger)
        return defaultValue;
    return it->second.text;
}
