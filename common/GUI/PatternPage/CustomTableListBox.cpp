/*
 * Turns drags over the table into a highlighted row and, on release, into a change of patterns.
 * While an accepted drag is over the table, the enter and move handlers keep the flag and row
 * number that PatternEditComponent reads when it paints row backgrounds. A row drop acts on
 * DataCenter directly, while a MIDI file drop only sends a message, and the import is left to the
 * page's message handler.
 */
#include "common/GUI/PatternPage/CustomTableListBox.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/GUI/Main/BrowserDrag.h"
#include "common/GUI/PatternPage/PatternEditComponent.h"

CustomTableListBox::CustomTableListBox(const juce::String& name, juce::TableListBoxModel* tableModel,
                                       PatternEditComponent* owner)
    : juce::TableListBox(name, tableModel), m_owner(owner)
{
    setWantsKeyboardFocus(true);
}

CustomTableListBox::~CustomTableListBox() = default;

juce::ApplicationCommandTarget* CustomTableListBox::getNextCommandTarget()
{
    return m_owner;
}

int CustomTableListBox::getRowNumber(int x, int y)
{
    // JUCE's row lookup adds the scroll offset, so without this check a point on the header could
    // give the row scrolled up beneath it.
    if (y < getHeaderHeight())
        return -1;
    return getRowContainingPosition(x, y);
}

bool CustomTableListBox::isCopyModifierDown()
{
    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    return modifiers.isAltDown() || modifiers.isCtrlDown();
}

juce::File CustomTableListBox::getDraggedFile(const SourceDetails& details, int fileType)
{
    auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    const auto file = BrowserDrag::getFile(details);
    if (formats == nullptr || file == juce::File() || formats->getFileType(file) != fileType)
        return {};
    return file;
}

bool CustomTableListBox::isInterestedInDragSource(const SourceDetails& details)
{
    if (details.description.toString() == kRowDragDescription)
        return true;
    // JUCE offers a drag refused here, such as a sequence set, to the parent components next,
    // which is how it reaches the page.
    return getDraggedFile(details, kFileTypeMidiFile) != juce::File();
}

void CustomTableListBox::itemDragEnter(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
        return;
    m_dropHighlight = true;
    m_highlightedRow = getRowNumber(details.localPosition.x, details.localPosition.y);
    repaint();
}

void CustomTableListBox::itemDragMove(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
        return;
    m_highlightedRow = getRowNumber(details.localPosition.x, details.localPosition.y);
    repaint();
}

void CustomTableListBox::itemDragExit(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
        return;
    m_dropHighlight = false;
    repaint();
}

void CustomTableListBox::itemDropped(const SourceDetails& details)
{
    const int x = details.localPosition.x;
    const int y = details.localPosition.y;
    if (details.description.toString() == kRowDragDescription)
    {
        // The drag description holds no row number, so the selected row is taken as the source.
        // Dropping row 2 on row 2, or on the header (to is -1), changes nothing.
        const int from = getSelectedRow();
        const int to = getRowNumber(x, y);
        auto* dataCenter = getDataCenter();
        if (from >= 0 && to >= 0 && from != to && dataCenter != nullptr)
        {
            if (isCopyModifierDown())
                dataCenter->copySequence(from, to);
            else
                dataCenter->swapSequence(from, to);
            if (auto* host = CTBXSingleton<Host>::sm_pInstance)
                host->changeCurrentSequence(to);
        }
        m_dropHighlight = false;
        repaint();
        return;
    }

    // JUCE may not call itemDragExit() after a drop, so the highlight is cleared here, before the
    // early return below.
    m_dropHighlight = false;
    repaint();
    const auto file = getDraggedFile(details, kFileTypeMidiFile);
    // The row under the point, as the highlight showed it: the header and the
    // space below the rows take no file.
    const int row = getRowNumber(x, y);
    if (file == juce::File() || row < 0)
        return;
    broadcastMessage(new ApplicationMessage(MessageItemDropped, row, file), m_owner);
}
