#pragma once

#include <juce_core/juce_core.h>
#include <unordered_map>
#include <vector>

/** The display names of parameter values by key and index, read from an XML
    resource: one element per key, holding one element "Item_<index>" per
    value with the text in "Text". Read-only after construction, so it may be
    read from any thread. */
class StringTable
{
public:
    /** Loads the resource name of type "xml"; an empty table when it is missing. */
    explicit StringTable(const juce::String& resourceName);
    virtual ~StringTable();

    /** The text of item index of key; empty when the key or the item is missing. */
    juce::String getString(const juce::String& key, unsigned int index) const;

    /** The number of key elements. */
    int getNumKeys() const { return static_cast<int>(m_keys.size()); }

    /** The number of children of the key element; 0 when the key is missing. */
    int getNumStrings(const juce::String& key) const;

    /** The keys in document order. */
    const juce::StringArray& getKeys() const { return m_keys; }

private:
    struct Values
    {
        int numChildren = 0;
        std::vector<juce::String> texts; ///< by index; items the resource lacks are empty
    };

    juce::StringArray m_keys;
    std::unordered_map<juce::String, Values> m_values;

    JUCE_DECLARE_NON_COPYABLE(StringTable)
};
