#include "common/GUI/Main/CustomFileTreeComponent.h"

#include "common/GUI/Main/CustomFileListTreeItem.h"

namespace vxgbx
{
CustomFileTreeComponent::CustomFileTreeComponent(juce::DirectoryContentsList& listToShow)
    : juce::TreeView(juce::String()), juce::DirectoryContentsDisplayComponent(listToShow),
      m_contentsList(listToShow)
{
    auto* root = new CustomFileListTreeItem(*this, nullptr, 0, listToShow.getDirectory(),
                                            listToShow.getTimeSliceThread());
    root->setSubContentsList(&listToShow, false);
    setRootItemVisible(false);
    setRootItem(root);
}

CustomFileTreeComponent::~CustomFileTreeComponent()
{
    std::unique_ptr<juce::TreeViewItem> root(getRootItem());
    setRootItem(nullptr);
    root.reset();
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
    m_openness = getOpennessState(false);
    if (auto* root = dynamic_cast<CustomFileListTreeItem*>(getRootItem()))
        root->setSavedOpenness(m_openness.get());
    scrollToTop();
    m_contentsList.refresh();
}
} // namespace vxgbx
