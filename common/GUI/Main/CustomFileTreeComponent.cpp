/*
 * Shows a folder listing as a tree under a hidden root row and passes clicks on rows to the
 * file-browser listeners. The root uses the caller's listing without owning it, so the listing
 * must outlive this component. A refresh records the open folders before it rescans, and the
 * rebuilt rows reopen from that record.
 */
#include "common/GUI/Main/CustomFileTreeComponent.h"

#include "common/GUI/Main/CustomFileListTreeItem.h"

namespace vxgbx
{
CustomFileTreeComponent::CustomFileTreeComponent(FolderContentsList& listToShow)
    : DisplayListHolder(listToShow.getTimeSliceThread()), juce::TreeView(juce::String()),
      juce::DirectoryContentsDisplayComponent(m_displayList), m_contentsList(listToShow)
{
    auto* root = new CustomFileListTreeItem(*this, nullptr, 0, listToShow.getDirectory(),
                                            listToShow.getTimeSliceThread());
    root->setSubContentsList(&listToShow, false);
    setRootItemVisible(false);
    // The tree forces a hidden root open, which fills the first rows, so the root must have its
    // listing by now.
    setRootItem(root);
    // The rows lie on the panel's dark field: light names, an amber selection.
    setColour(juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour(0xffe4e4e4));
    setColour(juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour(0xffd08a1c));
    setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId, juce::Colours::black);
}

CustomFileTreeComponent::~CustomFileTreeComponent()
{
    // A TreeView does not delete its root item, so the component takes it over and detaches it
    // from the view before deleting it.
    std::unique_ptr<juce::TreeViewItem> root(getRootItem());
    setRootItem(nullptr);
    root.reset();
    // The rows point into this saved state, so it is released after them.
    m_openness.reset();
}

juce::File CustomFileTreeComponent::getSelectedFile(int index) const
{
    if (auto* item = dynamic_cast<const CustomFileListTreeItem*>(getSelectedItem(index)))
        return item->getFile();
    return {};
}

void CustomFileTreeComponent::scrollToTop()
{
    getViewport()->getVerticalScrollBar().setCurrentRangeStart(0);
}

void CustomFileTreeComponent::setSelectedFile(const juce::File& file)
{
    // Only rows directly below the root are searched; a file inside an opened sub-folder clears
    // the selection instead.
    if (auto* root = getRootItem())
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<CustomFileListTreeItem*>(root->getSubItem(i));
                item && item->getFile() == file)
            {
                item->setSelected(true, true);
                return;
            }
    clearSelectedItems();
}

void CustomFileTreeComponent::updateFileList()
{
    // This must come before the refresh, because a rebuild deletes the rows that know which
    // folders are open.
    m_openness = getOpennessState(false);
    if (auto* root = dynamic_cast<CustomFileListTreeItem*>(getRootItem()))
        root->setSavedOpenness(m_openness.get());
    scrollToTop();
    m_contentsList.refresh();
}

void CustomFileTreeComponent::sendFileClicked(const juce::File& file, const juce::MouseEvent& e)
{
    if (!m_contentsList.getDirectory().exists())
        return;
    // A listener may delete this component while it handles the click; the checker then ends the
    // loop.
    juce::Component::BailOutChecker checker(this);
    listeners.callChecked(checker, [&](juce::FileBrowserListener& l) { l.fileClicked(file, e); });
}

void CustomFileTreeComponent::sendFileDoubleClicked(const juce::File& file)
{
    if (!m_contentsList.getDirectory().exists())
        return;
    juce::Component::BailOutChecker checker(this);
    listeners.callChecked(checker, [&](juce::FileBrowserListener& l) { l.fileDoubleClicked(file); });
}
} // namespace vxgbx
