#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace vxgbx
{
class CustomFileListTreeItem;

/** The file browser's tree over a folder listing: rows of files and folders
    with their icons, a drag description for its rows, and a refresh that
    rescans the folder and keeps opened folders open. */
class CustomFileTreeComponent : public juce::TreeView, public juce::DirectoryContentsDisplayComponent
{
public:
    explicit CustomFileTreeComponent(juce::DirectoryContentsList& listToShow);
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

    juce::DirectoryContentsList& getContentsList() { return m_contentsList; }

private:
    juce::String m_dragAndDropDescription;
    std::unique_ptr<juce::XmlElement> m_openness;
    juce::DirectoryContentsList& m_contentsList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomFileTreeComponent)
};
} // namespace vxgbx
