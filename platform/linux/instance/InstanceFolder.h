#pragma once

#include <juce_core/juce_core.h>

/** The per-user folders of the running editor: its lock, in the preferences
    folder, the one place every launch of the user finds whatever its
    environment names (a runtime folder or none, any temporary folder), and
    its hand-over socket, in $XDG_RUNTIME_DIR when that is a folder of the
    user's that nobody else may write, else beside the lock. The lock records
    where the socket is. */
class InstanceFolder
{
public:
    /** The lock's folder, made when needed; the nonexistent file when it is
        not usable. Removes first the stored bank files that earlier versions
        left in the per-user temporary folder, when none of them can still
        be running. */
    static juce::File prepare();

    /** The folder for the hand-over socket of the editor whose lock is in
        lockFolder. */
    static juce::File socketFolder(const juce::File& lockFolder);

    /** Whether the path is a real folder (not a symbolic link) owned by the
        user, which neither the group nor others may write. */
    static bool isPrivateFolder(const juce::File& folder);

    /** The preferences folder, made when missing, with the group's and
        others' write permission taken away when it is the user's; a lock
        file there that is not a regular file of the user's (left while
        others could write the folder) is removed. The nonexistent file when
        the folder belongs to another user or its mode cannot be changed. */
    static juce::File preparePreferencesFolder();

    /** Removes the "tempBank_<n>" files that earlier versions kept straight
        in the per-user temporary folder, while the locks such an editor
        takes (in the runtime folder, or in the temporary folder itself) are
        free; held by this call meanwhile, so that none starts. */
    static void removeEarlierStoredBanks(const juce::File& runtimeFolder);

private:
    /** Removes a lock file of another user's, or anything but a regular
        file, under the lock file's name. */
    static void removeForeignLockFile(const juce::File& folder);

    /** How often, and how far apart, a launch tries to be the one that
        removes such a file. */
    static constexpr int kFolderLockTries = 40;
    static constexpr int kFolderLockPauseMs = 50;
};
