#pragma once

#include <juce_core/juce_core.h>
#include <memory>

#include "library/tbx/CTBXSingleton.h"

class AudioPreferences;
class PreferencesFolder;

/** The user's settings for the whole application.

    Read from the preferences file when the singleton is created and written
    back when it is destroyed; in between the members are read and changed
    directly by the parts that use them. The file is
    $XDG_CONFIG_HOME/vexaGRAINBOX/VESK vexaGRAINBOX Editor Preferences.xml
    (~/.config when XDG_CONFIG_HOME is unset). */
class PreferencesData : public CTBXSingleton<PreferencesData>
{
public:
    /** The folder kinds of the file choosers (the file manager's path types). */
    enum FilePathType
    {
        backupFile = 0,
        bankFile = 1,
        sampleFile = 2,
        patternFile = 3,
        globalFile = 4,
        importableSampleFile = 5,
        importablePatternFile = 6
    };

    static constexpr const char* kFileName = "VESK vexaGRAINBOX Editor Preferences.xml";
    static constexpr const char* kRootName = "VexaGrainboxEditorPreferences";
    static constexpr const char* kFolderName = "vexaGRAINBOX";

    PreferencesData();
    virtual ~PreferencesData();

    /** The preferences file; its folder is made ready first (see
        preparePreferencesFolder()). */
    static juce::File getPreferencesFile();

    /** Where a preferences file that gave no settings is set aside: the
        preferences file's name with ".unreadable" after it. */
    static juce::File getSetAsideFile();

    /** Sets every member to its default, then makes the preferences folder
        ready and reads the preferences file there. The folder is held from
        now on (see PreferencesFolder): write() writes into it, whatever has
        taken its path meanwhile. A folder that is not the user's is neither
        read nor written: the members keep the defaults, and
        getFolder() tells why. Anything at the file's name
        that gives no settings (not a regular file, too large, not open to
        the user, another user's file or link, not our XML document) is
        renamed to getSetAsideFile(), so that the settings it may hold are
        not overwritten at exit. A file that could not be read for a reason
        that may pass (an input/output error, no descriptor free) stays where
        it is, with the defaults in the members. */
    void read();

    /** Writes the preferences file into the folder read() found, through a
        temporary sibling that replaces the old file only on success; false
        when the write failed (the old file is then untouched) or the folder
        is not the user's. Nothing is written over a file that read() could
        not read for a passing reason. While a refused file that read() could
        not set aside is still in place, it is tried again, and nothing is
        written when it fails. */
    bool write();

    /** The preferences folder that read() found; null before the first read. */
    const PreferencesFolder* getFolder() const { return m_folder.get(); }

    /** Sets every member to its default. */
    void setDefaults();

    static bool readBoolValue(const juce::XmlElement& root, const juce::String& key, bool defaultValue);
    static int readIntValue(const juce::XmlElement& root, const juce::String& key, int defaultValue);
    static juce::String readStringValue(const juce::XmlElement& root, const juce::String& key,
                                        const juce::String& defaultValue);
    static void writeBoolValue(juce::XmlElement& root, const juce::String& key, bool value);
    static void writeIntValue(juce::XmlElement& root, const juce::String& key, int value);
    static void writeStringValue(juce::XmlElement& root, const juce::String& key, const juce::String& value);

    /** The whole document as write() stores it. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    /** Takes every value from a document as read() does; a foreign root leaves the defaults. */
    void fromXml(const juce::XmlElement* root);

    void setBackupFilePath(const juce::File& file);
    void setBankFilePath(const juce::File& file);
    void setSampleFilePath(const juce::File& file);
    void setPatternFilePath(const juce::File& file);
    void setGlobalFilePath(const juce::File& file);
    void setImportableSampleFilePath(const juce::File& file);
    void setImportablePatternFilePath(const juce::File& file);

    /** The folder string of a kind; empty for an unknown kind. */
    juce::String getFilePathString(int type) const;

    /** The path as a file when it is an existing absolute path, else getDefaultTargetFolder(). */
    juce::File getFileFromPathString(const juce::String& path) const;

    /** The first folder that is set, in the order bank, sample, pattern, backup,
        global, importable sample, importable pattern; nonexistent when none is. */
    juce::File getDefaultTargetFolder() const;

    AudioPreferences* getAudioPreferences() const { return m_audioPreferences.get(); }

    bool m_showWaveformEditor = true;
    bool m_warningBeforeWriting = true;
    bool m_waveGraphAutoScroll = true;
    bool m_sampleFileTreeAutoPreview = true;
    bool m_targetSampleAutoPlay = true;
    bool m_enableParameterChange = true;
    bool m_audioPlaySelection = true;
    int m_knobMode = 0;
    int m_waveGraphViewScale = 128;
    int m_windowHeight = 420;
    int m_windowHeightWithWaveformEditor = 540;
    juce::String m_sampleFileTreeLastFolder;
    juce::String m_lastBankReceiveTargetFolder;
    juce::String m_backupFileFolder;
    juce::String m_bankFileFolder;
    juce::String m_sampleFileFolder;
    juce::String m_patternFileFolder;
    juce::String m_globalFileFolder;
    juce::String m_importableSampleFolder;
    juce::String m_importablePatternFolder;
    juce::StringArray m_sampleFileTreeHistories;

private:
    static void setFileToPathString(juce::String& target, const juce::File& file);

    /** Renames the refused file to getSetAsideFile(), replacing an earlier
        one; true once nothing refused is left in place. */
    bool setRefusedFileAside();

    std::unique_ptr<AudioPreferences> m_audioPreferences;
    std::unique_ptr<PreferencesFolder> m_folder;
    bool m_refusedFileInPlace = false;
    /** The file at the path was not read, for a reason that may pass. */
    bool m_unreadFileInPlace = false;

    JUCE_DECLARE_NON_COPYABLE(PreferencesData)
};
