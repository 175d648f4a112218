#pragma once

#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace vxgbx
{
/** The contents of one folder for the file browser, as its filter lets them
    through, in natural name order. A scan runs on the browser's scan thread:
    it collects and sorts the whole folder there and hands the sorted entries
    over in one go, so the message thread never waits on a scan in progress.
    Until a rescan is handed over, the previous entries stay readable.
    Listeners hear a change on the message thread after each scan and when
    the folder changes. */
class FolderContentsList : public juce::ChangeBroadcaster, private juce::TimeSliceClient
{
public:
    using FileInfo = juce::DirectoryContentsList::FileInfo;

    FolderContentsList(const juce::FileFilter* filter, juce::TimeSliceThread& thread);
    ~FolderContentsList() override;

    /** Lists a folder; a new folder, or a new choice of what to list, scans. */
    void setDirectory(const juce::File& folder, bool includeDirectories, bool includeFiles);
    /** Scans the folder again. */
    void refresh();

    const juce::File& getDirectory() const noexcept { return m_folder; }
    const juce::FileFilter* getFilter() const noexcept { return m_filter; }
    juce::TimeSliceThread& getTimeSliceThread() const noexcept { return m_thread; }
    /** True from a scan's start until its entries are handed over. */
    bool isStillLoading() const noexcept { return m_loading; }

    int getNumFiles() const;
    bool getFileInfo(int index, FileInfo& result) const;
    juce::File getFile(int index) const;

private:
    int useTimeSlice() override;
    void stopScan();
    void replaceEntries(std::vector<FileInfo>&& entries);

    const juce::FileFilter* m_filter;
    juce::TimeSliceThread& m_thread;
    // Changed on the message thread only while no scan is running.
    juce::File m_folder;
    int m_typeFlags = juce::File::ignoreHiddenFiles | juce::File::findFiles;
    mutable juce::CriticalSection m_entriesLock;
    std::vector<FileInfo> m_entries;
    std::atomic<bool> m_loading{false};
    std::atomic<bool> m_stop{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FolderContentsList)
};
} // namespace vxgbx
