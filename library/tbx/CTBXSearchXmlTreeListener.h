/*
 * Declares a listener interface with nothing but a virtual destructor.
 */
#pragma once

#include <juce_core/juce_core.h>

class CTBXSearchXmlTree;

/** Hears a CTBXSearchXmlTree. */
class CTBXSearchXmlTreeListener
{
public:
    virtual ~CTBXSearchXmlTreeListener() = default;
};
