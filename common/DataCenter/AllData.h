#pragma once

#include <juce_core/juce_core.h>

/** The whole data tree: the eight banks and the global settings. */
class AllData
{
public:
    AllData() = default;
    virtual ~AllData() = default;

    /** True when every part of the tree could be prepared, including the
        per-user folder that holds the stored banks. */
    virtual bool isReady() const;

    /** The per-user folder of the temporary bank files. */
    static juce::File getTemporaryFolder();
};
