#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** The root element of a property-list file. */
class CInfoPlistParser
{
public:
    /** Parses the file; the root is null when it cannot be read or parsed. */
    explicit CInfoPlistParser(const juce::String& path);
    virtual ~CInfoPlistParser() = default;

    /** The root's "version" attribute, or an empty text. */
    juce::String getPlistVersion() const;
    const juce::XmlElement* getRoot() const { return m_root.get(); }

protected:
    std::unique_ptr<juce::XmlElement> m_root;
};
