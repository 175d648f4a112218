#pragma once

#include <juce_core/juce_core.h>

class GlobalData;
class PreferencesFolder;

/** The global settings kept between runs: one "4807GlbD" chunk in the
    user's preferences folder. The file never reports to the user: an
    unreadable file gives the default settings, an unwritable one is not
    written and the old one stays. */
class StoredGlobalSettings
{
public:
    /** $XDG_CONFIG_HOME/vexaGRAINBOX, or ~/.config/vexaGRAINBOX when that
        variable is unset, empty or not an absolute path. */
    static juce::File getPreferencesFolder();

    /** The stored settings file's name in that folder. */
    static constexpr const char* kFileName = "VESK vexaGRAINBOX Editor Global Settings.vxgbx_glob";

    /** kFileName in that folder. */
    static juce::File getStoredSettingsFile();

    /** Where a stored settings file that was refused unread is set aside: its
        name with ".unreadable" after it. */
    static juce::File getSetAsideFile(const juce::File& file);

    /** Reads data from the file of the given name in the folder (see
        PreferencesFolder). A missing file gives the defaults and false; an
        existing one gives true, with the defaults when it cannot be read. A
        folder that is not the user's counts as holding no file. What is
        refused unread (not a regular file, too large, another user's file or
        link) is set aside. When the file could not be read for a reason that
        may pass (an input/output error, no descriptor free), it stays and
        notRead is set: the file may hold the user's settings, so the
        defaults are not to be written over it. */
    static bool readGlobalDataFromStoredSettings(GlobalData& data, const PreferencesFolder& folder,
                                                 const juce::String& name, bool* notRead = nullptr);

    /** Reads data from file as above, in its folder made ready first (see
        preparePreferencesFolder()). */
    static bool readGlobalDataFromStoredSettings(GlobalData& data, const juce::File& file,
                                                 bool* notRead = nullptr);

    /** Writes data to the file of the given name in the folder, replacing
        the old file only on full success; anything of another user's there
        (a file, or a link) is set aside first, and nothing is written when
        that fails or the folder is not the user's. */
    static bool saveGlobalData(const GlobalData& data, const PreferencesFolder& folder,
                               const juce::String& name);

    /** Writes data to file as above, in its folder as it is. */
    static bool saveGlobalData(const GlobalData& data, const juce::File& file);
};
