#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/FolderContentsList.h"

namespace vxgbx
{
class CustomFileTreeComponent;

/** One row of the file browser's tree: a file or a folder of a listing, with
    the icon of its kind. An opened folder lists its own contents on the scan
    thread and reopens the sub-folders the tree's saved state names. */
class CustomFileListTreeItem : public juce::TreeViewItem,
                               public juce::TimeSliceClient,
                               public juce::AsyncUpdater,
                               public juce::ChangeListener
{
public:
    static constexpr int kItemHeight = 18;

    CustomFileListTreeItem(CustomFileTreeComponent& owner, FolderContentsList* parentContentsList,
                           int indexInContentsList, const juce::File& file, juce::TimeSliceThread& thread);
    ~CustomFileListTreeItem() override;

    /** Gives a folder row its listing; a row takes one listing only. */
    void setSubContentsList(FolderContentsList* newList, bool canDeleteList);
    /** Finds the icon of the row's kind, from the cache only or by making it. */
    void updateIcon(bool onlyUpdateIfCached);
    /** The state element from which the row reopens its children. */
    void setSavedOpenness(const juce::XmlElement* state) { m_savedOpenness = state; }

    const juce::File& getFile() const { return m_file; }
    juce::Image getIcon() const;

    bool mightContainSubItems() override { return m_isDirectory; }
    juce::String getUniqueName() const override { return m_file.getFullPathName(); }
    void itemOpennessChanged(bool isNowOpen) override;
    int getItemHeight() const override { return kItemHeight; }
    void paintItem(juce::Graphics& g, int width, int height) override;
    void itemClicked(const juce::MouseEvent& e) override;
    void itemDoubleClicked(const juce::MouseEvent& e) override;
    void itemSelectionChanged(bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    int useTimeSlice() override;
    void handleAsyncUpdate() override;

    /** The icon's image key for a file kind and extension; empty for none. */
    static juce::String getIconKey(int fileType, const juce::String& extension);
    /** The image cache key shared by every file of the extension. */
    static juce::int64 getIconCacheKey(const juce::String& extension);

private:
    void rebuildItemsFromContentsList();

    juce::File m_file;
    CustomFileTreeComponent& m_owner;
    FolderContentsList* m_parentContentsList;
    int m_indexInContentsList;
    FolderContentsList* m_subContentsList = nullptr;
    bool m_isDirectory = false;
    bool m_ownsSubContentsList = false;
    juce::TimeSliceThread& m_thread;
    // Read and written by the scan thread and the message thread.
    mutable juce::CriticalSection m_iconLock;
    juce::Image m_icon;
    juce::String m_fileSize;
    juce::String m_modTime;
    const juce::XmlElement* m_savedOpenness = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomFileListTreeItem)
};
} // namespace vxgbx
