#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** The folder of one running editor's stored bank files: a subfolder
    "Banks-<unique>" of the per-user temporary folder, with a lock file that
    this process holds while the folder is in use, so that no other editor of
    the user shares or removes it. Making one first removes the subfolders
    whose lock is free (those of editors that ended without removing theirs).

    When the per-user folder belongs to another user, the files go instead to
    a private folder of a fresh unique name beside it, "vexaGRAINBOX-<uid>-<unique>",
    for this run only.

    One folder serves every slot of the process; it is removed once the last
    holder lets it go. */
class StoredBankFolder
{
public:
    /** The process's folder, made when none is in use; null when none can be made. */
    static std::shared_ptr<StoredBankFolder> acquire();

    /** Unlocks and removes the folder with what is left in it. */
    ~StoredBankFolder();
    StoredBankFolder(const StoredBankFolder&) = delete;
    StoredBankFolder& operator=(const StoredBankFolder&) = delete;

    const juce::File& getFolder() const { return m_folder; }
    /** The per-user folder when it belonged to another user and this folder
        was made beside it; otherwise the nonexistent file. */
    const juce::File& getForeignFolder() const { return m_foreign; }

    static constexpr const char* kPrefix = "Banks-";
    static constexpr const char* kLockFileName = "lock";
    /** Taken while a folder is made or unused ones are removed. */
    static constexpr const char* kParentLockFileName = "Banks.lock";

private:
    StoredBankFolder(juce::File folder, int lock, juce::File foreign);

    /** Removes the subfolders of the per-user folder whose lock is free; the
        caller holds the parent lock. */
    static void removeUnusedFolders(const juce::File& parent);
    /** A new folder in the per-user folder, after the unused ones have gone. */
    static std::unique_ptr<StoredBankFolder> makeIn(const juce::File& parent);
    /** A new private folder beside the per-user folder of another user. */
    static std::unique_ptr<StoredBankFolder> makeBeside(const juce::File& foreign);

    juce::File m_folder;
    int m_lock = -1;
    juce::File m_foreign;
};
