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

/** Makes a folder of the editor's own ready before anything there is read:
    a missing one is made with mode 0700 (and so are missing folders above
    it), whatever the file-creation mask; from an existing one of the user's,
    reached directly or through a link, the group's and others' write
    permission is taken away, on the opened folder itself. The folder when
    it is now the user's and only the user may write it; the nonexistent
    file when it belongs to another user, is no folder, or its mode cannot
    be changed. */
juce::File preparePreferencesFolder(const juce::File& folder = getPreferencesFolder());

/** Moves what is at from (a file of the preferences folder that is not to be
    read) to the name aside, replacing an earlier one there. The name itself
    is moved: a link is moved, not followed, and what is there is neither
    read nor copied. A folder cannot take the place of an earlier file, nor a
    file that of an earlier folder: that one goes first, a folder only when
    it is empty. True when nothing is left at from. */
bool moveAside(const juce::File& from, const juce::File& aside);
