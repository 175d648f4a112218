#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/DisplayListHolder.h"
#include "common/GUI/Main/FolderContentsList.h"

namespace vxgbx
{
class CustomFileListTreeItem;

/** The file browser's tree over a folder listing: rows of files and folders
    with their icons, a drag description for its rows, and a refresh that
    rescans the folder and keeps opened folders open. The display base wants
    a framework listing; the rows come from the folder listing instead, so the
    base is given an empty one of its own, held in a base listed first. */
class CustomFileTreeComponent : private DisplayListHolder,
                                public juce::TreeView,
                                public juce::DirectoryContentsDisplayComponent
{
public:
    explicit CustomFileTreeComponent(FolderContentsList& listToShow);
    ~CustomFileTreeComponent() override;

    int getNumSelectedFiles() const override { return juce::TreeView::getNumSelectedItems(); }
    juce::File getSelectedFile(int index) const override;
    juce::File getSelectedFile() const { return getSelectedFile(0); }
    void deselectAllFiles() override { clearSelectedItems(); }
    void scrollToTop() override;
    void setSelectedFile(const juce::File& file) override;

    void setDragAndDropDescription(const juce::String& description)
    {
        m_dragAndDropDescription = description;
    }
    const juce::String& getDragAndDropDescription() const { return m_dragAndDropDescription; }

    /** Saves which folders are open, scrolls to the top and rescans. */
    void updateFileList();

    /** Tell the file-browser listeners of a click or double click on a row. */
    void sendFileClicked(const juce::File& file, const juce::MouseEvent& e);
    void sendFileDoubleClicked(const juce::File& file);

    FolderContentsList& getContentsList() { return m_contentsList; }

private:
    juce::String m_dragAndDropDescription;
    std::unique_ptr<juce::XmlElement> m_openness;
    FolderContentsList& m_contentsList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomFileTreeComponent)
};
} // namespace vxgbx
