#pragma once

#include <juce_core/juce_core.h>
#include <memory>

class CTBXSearchDB;

/** Hears the result of a search. */
class CTBXSearchDBListener
{
public:
    virtual ~CTBXSearchDBListener() = default;
    /** The answer's document, or null when there was none. A listener that keeps the document moves it
        out; what no listener took is deleted after the last one. Called on the search thread. */
    virtual void OnTBXSearchResultsReturned(CTBXSearchDB*, std::unique_ptr<juce::XmlElement>&) {}
};
