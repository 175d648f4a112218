#pragma once

#include <juce_core/juce_core.h>

/** The current user's login name, or an empty text. */
juce::String GetUserName();

/** Folder paths of the user's and the system's data, and unique file names. */
class CTBXPath
{
public:
    /** Creates every folder along the path with mode 0755, ignoring those that exist and errors;
        returns the path's length. */
    static int MakeDirectoryRecursively(const juce::String& path);
    /** The first name prefix + n + suffix, from n = first on, that does not exist in the folder. */
    static juce::String GetUniqueNameByNumbering(const juce::String& folder, const juce::String& prefix,
                                                 const juce::String& suffix, int first);
    /** $XDG_DATA_HOME (default ~/.local/share) per user, else /usr/local/share; then the company and
        application folders when given. */
    static juce::String GetApplicationDataPath(bool perUser, bool create, const juce::String& company,
                                               const juce::String& application);
    /** The user's music folder, then the two sub-folders when given. */
    static juce::String GetMusicFolderPath(bool create, const juce::String& first,
                                           const juce::String& second);
};
