/*
 * Loads a property list once, in the constructor, and keeps its root element; a path that is not
 * absolute leaves the root null.
 */
#include "library/tbx/CInfoPlistParser.h"

#include "library/tbx/TBXUtilities.h"

CInfoPlistParser::CInfoPlistParser(const juce::String& path)
{
    juce::MemoryBlock bytes;
    if (juce::File::isAbsolutePath(path) && juce::File(path).loadFileAsData(bytes))
        m_root = parseXmlBytes(bytes.getData(), bytes.getSize());
}

juce::String CInfoPlistParser::getPlistVersion() const
{
    return m_root != nullptr ? m_root->getStringAttribute("version") : juce::String();
}
