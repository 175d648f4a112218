#pragma once

#include <juce_core/juce_core.h>

/** The files the save loop writes, shared by the driver and the test.

    "files": an all-data, a bank and a sample file in the loop's folder;
    "settings": the preferences and the stored global settings files in the
    folder's "config" folder (the driver's XDG_CONFIG_HOME). Each file is
    written with one of two contents, A (variant 0) and B (variant 1). */
namespace saveloop
{
inline juce::StringArray getFileNames(const juce::String& set)
{
    if (set == "files")
        return {"all.vxgbx_all", "bank.vxgbx_bank", "sample.vxgbx_sample"};
    return {"config/vexaGRAINBOX/VESK vexaGRAINBOX Editor Preferences.xml",
            "config/vexaGRAINBOX/VESK vexaGRAINBOX Editor Global Settings.vxgbx_glob"};
}
} // namespace saveloop
