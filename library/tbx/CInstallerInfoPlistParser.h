#pragma once

#include "library/tbx/CInfoPlistParser.h"

/** The Info.plist of an installer package or bundle: bundlePath + "/Contents/Info.plist". */
class CInstallerInfoPlistParser : public CInfoPlistParser
{
public:
    explicit CInstallerInfoPlistParser(const juce::String& bundlePath);

    /** The text of the element after the first "key" of the "dict" whose text equals key ignoring case;
        empty when there is none. */
    juce::String getValue(const juce::String& key) const;
};
