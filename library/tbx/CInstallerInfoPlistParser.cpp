/*
 * Looks up values in a bundle's property list, which the base class loads once, by scanning the
 * keys in order on every call.
 */
#include "library/tbx/CInstallerInfoPlistParser.h"

CInstallerInfoPlistParser::CInstallerInfoPlistParser(const juce::String& bundlePath)
    : CInfoPlistParser(bundlePath + "/Contents/Info.plist")
{
}

juce::String CInstallerInfoPlistParser::getValue(const juce::String& key) const
{
    if (m_root == nullptr)
        return {};
    // The root may itself be the dict; otherwise its first dict child is used.
    const auto* dict = m_root->hasTagName("dict") ? m_root.get() : m_root->getChildByName("dict");
    if (dict == nullptr)
        return {};
    for (const auto* child : dict->getChildWithTagNameIterator("key"))
    {
        if (child->getAllSubText().equalsIgnoreCase(key))
        {
            const auto* value = child->getNextElement();
            return value != nullptr ? value->getAllSubText() : juce::String();
        }
    }
    return {};
}
