#pragma once

#include <juce_core/juce_core.h>

class GlobalData;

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

    /** "VESK vexaGRAINBOX Editor Global Settings.vxgbx_glob" in that folder. */
    static juce::File getStoredSettingsFile();

    /** Where a stored settings file that was refused unread is set aside: its
        name with ".unreadable" after it. */
    static juce::File getSetAsideFile(const juce::File& file);

    /** Reads data from file; makes the file's folder ready first (see
        preparePreferencesFolder()). A missing file gives the defaults and
        false; an existing one gives true, with the defaults when it cannot
        be read. What is refused unread (not a regular file, too large,
        another user's file) is set aside. When the file could not be read
        for a reason that may pass (an input/output error, no descriptor
        free), it stays and notRead is set: the file may hold the user's
        settings, so the defaults are not to be written over it. */
    static bool readGlobalDataFromStoredSettings(GlobalData& data, const juce::File& file,
                                                 bool* notRead = nullptr);

    /** Writes data to file, replacing the old file only on full success; a
        file of another user's there is set aside first, and nothing is
        written when that fails. */
    static bool saveGlobalData(const GlobalData& data, const juce::File& file);

private:
    /** Renames file to getSetAsideFile(), replacing an earlier one; true
        when nothing is left under the file's name. */
    static bool setAside(const juce::File& file);
};
