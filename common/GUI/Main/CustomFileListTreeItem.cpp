/*
 * Builds the browser's rows on demand: a folder row gets a listing when it is first opened, and
 * each change message from that listing rebuilds its child rows from scratch. A file row takes its
 * icon from the shared image cache, or finds it on the scan thread or while painting, whichever
 * gets there first. Once a row is registered with the scan thread, both threads use m_icon under
 * m_iconLock. A found icon triggers an asynchronous update, which repaints the tree. Clicks,
 * selection changes and drags go to the owning tree component.
 */
#include "common/GUI/Main/CustomFileListTreeItem.h"

#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/GUI/Main/CustomFileTreeComponent.h"

namespace vxgbx
{
CustomFileListTreeItem::CustomFileListTreeItem(CustomFileTreeComponent& owner,
                                               FolderContentsList* parentContentsList,
                                               int indexInContentsList, const juce::File& file,
                                               juce::TimeSliceThread& thread)
    : m_file(file), m_owner(owner), m_parentContentsList(parentContentsList),
      m_indexInContentsList(indexInContentsList), m_thread(thread)
{
    FolderContentsList::FileInfo info;
    if (parentContentsList != nullptr && parentContentsList->getFileInfo(indexInContentsList, info))
    {
        m_fileSize = juce::File::descriptionOfSizeInBytes(info.fileSize);
        m_modTime = info.modificationTime.formatted("%d %b '%y %H:%M");
        m_isDirectory = info.isDirectory;
    }
    else
    {
        // A row without a parent listing, or with an index the listing cannot answer for, counts
        // as a folder. The tree's hidden root is made this way.
        m_isDirectory = true;
    }
    // A file takes its kind's icon from the cache when an earlier row has
    // made it; otherwise it finds it on the scan thread as well as while
    // painting.
    if (!m_isDirectory)
    {
        m_icon = juce::ImageCache::getFromHashCode(getIconCacheKey(m_file.getFileExtension()));
        // The icon is set above without the lock because the scan thread cannot reach this row
        // until it is added here.
        if (!m_icon.isValid())
            m_thread.addTimeSliceClient(this);
    }
}

CustomFileListTreeItem::~CustomFileListTreeItem()
{
    // Removing the client waits for a slice already running on this row. Only after that is it
    // certain that no new update is triggered behind the cancel that follows.
    m_thread.removeTimeSliceClient(this);
    cancelPendingUpdate();
    if (m_subContentsList != nullptr)
        m_subContentsList->removeChangeListener(this);
    // The child rows hold pointers to m_subContentsList, so they go before the list is deleted
    // below.
    clearSubItems();
    {
        const juce::ScopedLock lock(m_iconLock);
        m_icon = {};
    }
    // The root's listing is passed in with canDeleteList false and outlives the row; a listing
    // made in itemOpennessChanged is deleted here.
    if (m_ownsSubContentsList)
        delete m_subContentsList;
}

void CustomFileListTreeItem::setSubContentsList(FolderContentsList* newList, bool canDeleteList)
{
    jassert(m_subContentsList == nullptr);
    if (m_subContentsList != nullptr)
        return;
    m_subContentsList = newList;
    m_ownsSubContentsList = canDeleteList;
    newList->addChangeListener(this);
}

juce::Image CustomFileListTreeItem::getIcon() const
{
    const juce::ScopedLock lock(m_iconLock);
    return m_icon;
}

void CustomFileListTreeItem::itemOpennessChanged(bool isNowOpen)
{
    // Closing keeps the child rows and the listing; the rows are replaced at the next opening, and
    // the listing is used again.
    if (!isNowOpen)
        return;
    clearSubItems();
    m_isDirectory = m_file.isDirectory();
    // Only the first opening makes a listing. The root has no parent listing to take the filter
    // and is given its list by the tree component instead.
    if (m_isDirectory && m_subContentsList == nullptr && m_parentContentsList != nullptr)
    {
        auto* list = new FolderContentsList(m_parentContentsList->getFilter(), m_thread);
        list->setDirectory(m_file, true, true);
        setSubContentsList(list, true);
    }
    // A new listing is filled on the scan thread and may still be empty here; its change messages
    // bring the rows in later.
    rebuildItemsFromContentsList();
}

// Deletes every child row and makes new ones in listing order, so no pointer to a child row may be
// kept across a call.
void CustomFileListTreeItem::rebuildItemsFromContentsList()
{
    clearSubItems();
    if (!isOpen() || m_subContentsList == nullptr)
        return;
    for (int i = 0; i < m_subContentsList->getNumFiles(); ++i)
    {
        auto* item = new CustomFileListTreeItem(m_owner, m_subContentsList, i, m_subContentsList->getFile(i),
                                                m_thread);
        addSubItem(item);
        if (m_savedOpenness != nullptr && m_savedOpenness->hasTagName("OPEN"))
            for (auto* child : m_savedOpenness->getChildIterator())
                if (child->getStringAttribute("id") == item->getUniqueName())
                {
                    // The state must be set before opening, since setOpen runs itemOpennessChanged
                    // at once and that rebuild reads it. For example, if the saved state has /a
                    // open with /a/b open inside it, row /a receives its own element here and
                    // reopens /a/b when its listing names it.
                    item->setSavedOpenness(child);
                    item->setOpen(true);
                    break;
                }
    }
}

void CustomFileListTreeItem::changeListenerCallback(juce::ChangeBroadcaster*)
{
    rebuildItemsFromContentsList();
}

void CustomFileListTreeItem::paintItem(juce::Graphics& g, int width, int height)
{
    // The scan thread may not have reached this row yet, so painting can make the icon itself.
    // Once the icon is set, the call returns straight away.
    if (!m_isDirectory && m_file.existsAsFile())
        updateIcon(false);
    // The double icon fits the row's icon area at the same logical size:
    // the look and feel only reduces an icon larger than that area.
    auto icon = DoubleDensityImage::pick(g, getIcon());
    m_owner.getLookAndFeel().drawFileBrowserRow(g, width, height, m_file, m_file.getFileName(),
                                                icon.isValid() ? &icon : nullptr, m_fileSize, m_modTime,
                                                m_isDirectory, isSelected(), m_indexInContentsList, m_owner);
}

void CustomFileListTreeItem::itemClicked(const juce::MouseEvent& e)
{
    m_owner.sendFileClicked(m_file, e);
}

void CustomFileListTreeItem::itemDoubleClicked(const juce::MouseEvent& e)
{
    // The base class opens or closes a folder row first; the owner is then told, for files and
    // folders alike.
    juce::TreeViewItem::itemDoubleClicked(e);
    m_owner.sendFileDoubleClicked(m_file);
}

void CustomFileListTreeItem::itemSelectionChanged(bool)
{
    m_owner.sendSelectionChangeMessage();
}

juce::var CustomFileListTreeItem::getDragSourceDescription()
{
    return m_owner.getDragAndDropDescription();
}

int CustomFileListTreeItem::useTimeSlice()
{
    updateIcon(false);
    // A negative result takes the row off the scan thread, so it gets one attempt there; if that
    // finds no icon, painting tries again.
    return -1;
}

void CustomFileListTreeItem::handleAsyncUpdate()
{
    m_owner.repaint();
}

juce::String CustomFileListTreeItem::getIconKey(int fileType, const juce::String& extension)
{
    switch (fileType)
    {
    case kFileTypeBankData:
        return "Icon-File-Bank";
    case kFileTypeSampleData:
        return "Icon-File-Sample";
    case kFileTypeSequenceSet:
        return "Icon-File-Pattern";
    case kFileTypeAudioFile:
        // The comparison ignores case, so ".WAV" gets the wave icon, and audio files with any
        // other extension share the AIFF one.
        return extension.toLowerCase() == ".wav" ? "Icon-File-Wave" : "Icon-File-AIFF";
    case kFileTypeMidiFile:
        return "Icon-File-Mid";
    default:
        return {};
    }
}

juce::int64 CustomFileListTreeItem::getIconCacheKey(const juce::String& extension)
{
    // Lower-casing makes ".WAV" and ".wav" share one entry. The file's kind is not part of the
    // key, so a cached icon serves every later file of that extension.
    return (extension.toLowerCase() + "_iconCacheSalt").hashCode64();
}

void CustomFileListTreeItem::updateIcon(bool onlyUpdateIfCached)
{
    {
        // The row lock is held only to check and to store the icon, never while decoding, so
        // getIcon does not wait for an image to be made.
        const juce::ScopedLock lock(m_iconLock);
        if (m_icon.isValid())
            return;
    }
    const auto extension = m_file.getFileExtension();
    const auto cacheKey = getIconCacheKey(extension);
    // The image cache is itself locked; a row's icon is guarded by its own lock.
    auto icon = juce::ImageCache::getFromHashCode(cacheKey);
    if (!icon.isValid() && !onlyUpdateIfCached)
    {
        auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
        const auto key =
            formats != nullptr ? getIconKey(formats->getFileType(m_file), extension) : juce::String();
        if (key.isNotEmpty())
        {
            // One lock serves all rows, so one thread decodes at a time. The second cache lookup
            // finds an icon that another thread made while this one was waiting.
            static juce::CriticalSection decodeLock;
            const juce::ScopedLock decode(decodeLock);
            icon = juce::ImageCache::getFromHashCode(cacheKey);
            if (!icon.isValid())
            {
                icon = createPngImage(key);
                if (icon.isValid())
                    juce::ImageCache::addImageToCache(icon, cacheKey);
            }
        }
    }
    if (!icon.isValid())
        return;
    {
        const juce::ScopedLock lock(m_iconLock);
        m_icon = icon;
    }
    triggerAsyncUpdate();
}
} // namespace vxgbx
