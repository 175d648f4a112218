#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PatternEditComponent;

/** The pattern page's table: it hands keyboard commands on to its page and
    takes two kinds of drop: a pattern row onto another row (swap, or copy
    with Alt or Ctrl held) and a Standard MIDI File from the browser onto a
    row (imported into that pattern). */
class CustomTableListBox : public juce::TableListBox,
                           public juce::ApplicationCommandTarget,
                           public juce::DragAndDropTarget
{
public:
    static constexpr const char* kRowDragDescription = "SequenceListDrag";

    CustomTableListBox(const juce::String& name, juce::TableListBoxModel* tableModel,
                       PatternEditComponent* owner);
    ~CustomTableListBox() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override { return false; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    /** The row at a point in the table's coordinates; -1 over the header and
        outside the rows. */
    int getRowNumber(int x, int y);

    bool isDropHighlightOn() const { return m_dropHighlight; }
    int getHighlightedRow() const { return m_highlightedRow; }

    /** Whether a drop now copies rather than swaps: Alt or Ctrl is held. */
    static bool isCopyModifierDown();

    /** The file a browser drag names, when it exists as a file of that type;
        else an empty file. */
    static juce::File getDraggedFile(const SourceDetails& details, int fileType);

private:
    bool m_dropHighlight = false;
    int m_highlightedRow = 0;
    PatternEditComponent* m_owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomTableListBox)
};
