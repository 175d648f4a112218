#pragma once

#include <juce_core/juce_core.h>
#include <map>

/** Keeps integer and text values under an application identifier in the
    file "<identifier>.xml" of the user's preferences folder
    ($XDG_CONFIG_HOME/vexaGRAINBOX, by default ~/.config/vexaGRAINBOX).
    The values are read at construction and written, wholly or not at all,
    when the object is destroyed. */
class CTBXPreferences
{
public:
    explicit CTBXPreferences(const juce::String& applicationId);
    virtual ~CTBXPreferences();
    CTBXPreferences(const CTBXPreferences&) = delete;
    CTBXPreferences& operator=(const CTBXPreferences&) = delete;

    bool writeInteger(const juce::String& key, int value);
    /** False when the text is not valid Unicode. */
    bool writeString(const juce::String& key, const juce::String& value);
    int readInteger(const juce::String& key, int defaultValue) const;
    juce::String readString(const juce::String& key, const juce::String& defaultValue) const;

    /** The file the values are kept in. */
    juce::File getFile() const;
    /** Writes the values now; false when the file could not be written (the old one stays). */
    bool synchronize();

private:
    struct Value
    {
        bool isInteger = false;
        juce::String text;
    };

    juce::String m_applicationId;
    std::map<juce::String, Value> m_values;
};
