/*
 * Scans one folder on a background time-slice thread and serves the result by index. setDirectory
 * and refresh queue the object on that thread, useTimeSlice does the whole scan in one call, and
 * replaceEntries swaps the finished list in under m_entriesLock. The folder is replaced only after
 * stopScan has returned, so a scan never sees it change halfway.
 */
#include "common/GUI/Main/FolderContentsList.h"

#include <algorithm>

namespace vxgbx
{
FolderContentsList::FolderContentsList(const juce::FileFilter* filter, juce::TimeSliceThread& thread)
    : m_filter(filter), m_thread(thread)
{
}

FolderContentsList::~FolderContentsList()
{
    // The thread holds a plain pointer to this client, so it must let go before the members a scan
    // uses are destroyed.
    stopScan();
}

void FolderContentsList::setDirectory(const juce::File& folder, bool includeDirectories, bool includeFiles)
{
    jassert(includeDirectories || includeFiles);
    if (folder != m_folder)
    {
        stopScan();
        // The old names must go before the folder changes, or getFile would join them to the new
        // folder.
        replaceEntries({});
        m_folder = folder;
        sendChangeMessage();
        // A new folder is always scanned, whatever it lists.
        m_typeFlags &= ~(juce::File::findDirectories | juce::File::findFiles);
    }
    auto flags = m_typeFlags & ~(juce::File::findDirectories | juce::File::findFiles);
    if (includeDirectories)
        flags |= juce::File::findDirectories;
    if (includeFiles)
        flags |= juce::File::findFiles;
    if (flags != m_typeFlags)
    {
        m_typeFlags = flags;
        refresh();
    }
}

void FolderContentsList::refresh()
{
    stopScan();
    if (!m_folder.isDirectory())
    {
        replaceEntries({});
        sendChangeMessage();
        return;
    }
    // Cleared only once stopScan has returned; clearing it sooner could let a cancelled scan carry
    // on.
    m_stop = false;
    m_loading = true;
    m_thread.addTimeSliceClient(this);
}

void FolderContentsList::stopScan()
{
    m_stop = true;
    // Returns only once a scan in progress has seen the stop and left.
    m_thread.removeTimeSliceClient(this);
    m_loading = false;
}

void FolderContentsList::replaceEntries(std::vector<FileInfo>&& entries)
{
    const juce::ScopedLock lock(m_entriesLock);
    // After the swap the old entries belong to the caller's vector, so they are freed outside the
    // lock.
    m_entries.swap(entries);
}

int FolderContentsList::getNumFiles() const
{
    const juce::ScopedLock lock(m_entriesLock);
    return static_cast<int>(m_entries.size());
}

bool FolderContentsList::getFileInfo(int index, FileInfo& result) const
{
    const juce::ScopedLock lock(m_entriesLock);
    // The list may have shrunk since the caller asked for the count, so the index is checked under
    // the same lock as the read. On failure result is left untouched.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return false;
    result = m_entries[static_cast<size_t>(index)];
    return true;
}

juce::File FolderContentsList::getFile(int index) const
{
    const juce::ScopedLock lock(m_entriesLock);
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return {};
    return m_folder.getChildFile(m_entries[static_cast<size_t>(index)].filename);
}

int FolderContentsList::useTimeSlice()
{
    std::vector<FileInfo> found;
    for (const auto& entry : juce::RangedDirectoryIterator(m_folder, false, "*", m_typeFlags))
    {
        // A negative return makes the thread drop this client, so one refresh gives at most one
        // scan.
        if (m_stop)
            return -1;
        const auto file = entry.getFile();
        const bool isFolder = entry.isDirectory();
        if (m_filter != nullptr &&
            !(isFolder ? m_filter->isDirectorySuitable(file) : m_filter->isFileSuitable(file)))
            continue;
        FileInfo info;
        info.filename = file.getFileName();
        info.fileSize = entry.getFileSize();
        info.modificationTime = entry.getModificationTime();
        info.creationTime = entry.getCreationTime();
        info.isDirectory = isFolder;
        info.isReadOnly = entry.isReadOnly();
        found.push_back(std::move(info));
    }
    // Natural order puts "take2" before "take10". Folders and files are sorted together, not in
    // groups.
    std::sort(found.begin(), found.end(),
              [](const FileInfo& a, const FileInfo& b) { return a.filename.compareNatural(b.filename) < 0; });
    if (m_stop)
        return -1;
    replaceEntries(std::move(found));
    // Falls only after the swap, so a reader that sees loading finished also finds the new
    // entries.
    m_loading = false;
    sendChangeMessage();
    return -1;
}
} // namespace vxgbx
