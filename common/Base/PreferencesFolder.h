#pragma once

#include <juce_core/juce_core.h>
#include <sys/types.h>

#include "library/tbx/RegularFileReader.h"
#include "library/tbx/SafeFileWriter.h"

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

/** The preferences folder as a run found it when it started.

    It is made ready as preparePreferencesFolder() does and, when it is the
    user's, held open until this object goes: what is read and written there
    later goes into the folder that was checked, even when another folder
    has taken its path meanwhile. A folder of another user's, or one that
    cannot be made or opened, is neither read nor written. Only the user's
    own files there are read, and no link of another user's there is ever
    followed (see RegularFileReader::Owner::user and
    SafeFileWriter::writeInFolder()). */
class PreferencesFolder
{
public:
    /** How the folder was found. */
    enum class State
    {
        /** The user's own, held open: its files are read and written. */
        usable,
        /** Another user's, reached directly or through a link. */
        anotherUsers,
        /** Missing and not to be made, no folder, or not to be opened. */
        unusable
    };

    /** Whether a missing folder is made and the others' write permission
        taken away, or the folder is only opened as it is. */
    enum class Preparation
    {
        makeReady,
        openAsItIs
    };

    explicit PreferencesFolder(const juce::File& path = getPreferencesFolder(),
                               Preparation preparation = Preparation::makeReady);
    ~PreferencesFolder();

    State getState() const { return m_state; }
    bool isUsable() const { return m_state == State::usable; }
    const juce::File& getPath() const { return m_path; }

    /** The folder's owner as found; meaningful unless the folder was not found at all. */
    uid_t getOwner() const { return m_owner; }

    /** Whether the group or others may still write the usable folder: its
        mode could not be changed, or it was opened as it is. */
    bool othersMayWrite() const { return m_othersMayWrite; }

    /** The name of the owner's account, or the number when it has none. */
    juce::String getOwnerName() const;

    /** Reads the user's own file of the given name there (see
        RegularFileReader::readInFolder()). When the folder is not usable:
        failed where it could not be opened for a reason that may pass (no
        descriptor or memory free, an input/output error), so that a caller
        keeps the file unwritten; otherwise missing. */
    RegularFileReader::Outcome read(const juce::String& name, juce::MemoryBlock& bytes,
                                    juce::int64 limit = RegularFileReader::kDefaultLimit) const;

    /** Writes the file of the given name there (see
        SafeFileWriter::writeInFolder()); failed when the folder is not usable. */
    SafeFileWriter::Outcome write(const juce::String& name,
                                  const SafeFileWriter::ContentWriter& writer) const;

    /** Whether something of another user's is at the name there, a link
        judged by its own owner (root's links aside); false when the folder is
        not usable. */
    bool holdsOthersEntry(const juce::String& name) const;

    /** Where a file of the given name that is not to be read is set aside:
        the name with ".unreadable" after it. */
    static juce::String getSetAsideName(const juce::String& name);

    /** Moves what is at the name there (a file that is not to be read) to
        getSetAsideName(), replacing an earlier one. The name itself is
        moved: a link is moved, not followed, and what is there is neither
        read nor copied. True when nothing is left at the name; false when
        the folder is not usable. */
    bool setAside(const juce::String& name) const;

private:
    juce::File m_path;
    State m_state = State::unusable;
    uid_t m_owner = static_cast<uid_t>(-1);
    int m_descriptor = -1;
    bool m_othersMayWrite = false;
    /** The user's folder could not be opened, for a reason that may pass. */
    bool m_notOpenedForNow = false;

    JUCE_DECLARE_NON_COPYABLE(PreferencesFolder)
};
