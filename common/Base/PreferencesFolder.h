#pragma once

#include <juce_core/juce_core.h>

/** The folder of the preferences and the stored global settings:
    $XDG_CONFIG_HOME/vexaGRAINBOX, or ~/.config/vexaGRAINBOX when that
    variable is unset, empty or not an absolute path. Not created here. */
inline juce::File getPreferencesFolder()
{
    const auto configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    const auto base =
        juce::File::isAbsolutePath(configHome)
            ? juce::File(configHome)
            : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    return base.getChildFile("vexaGRAINBOX");
}
