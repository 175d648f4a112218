#pragma once

#include <juce_core/juce_core.h>

/** The version of an installed package, from its installer receipt, and
    dotted version comparison. Receipts live under a root folder
    ("/Library/Receipts" unless set). */
class CTBXLocalVersion
{
public:
    /** The receipt's CFBundleShortVersionString, or "0.0.0" when the receipt, its dict or the key is
        missing. */
    static juce::String getLocalVersionString(const juce::String& packageName);
    /** True when the installed version is at least latestVersion. */
    static bool compareWithLatest(const juce::String& packageName, const juce::String& latestVersion);
    /** True when version is at least latest: the dotted parts present in both are compared as numbers
        (their leading digits), first difference wins. */
    static bool isAtLeast(const juce::String& version, const juce::String& latest);

    static void setReceiptsRoot(const juce::String& folder);
    static juce::String getReceiptsRoot();
};
