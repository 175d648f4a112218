#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/BankEditBaseComponent.h"

class BlinkImageButton;
class CustomTableListBox;
class PatternEditLookAndFeel;
class SequenceData;

/** The pattern page: the 16 patterns of the current bank in a table (number,
    name, length, sample), the buttons for receiving, transmitting, loading,
    saving, importing and exporting, and the two MIDI channels of the global
    settings. It is its table's model and the command target behind it; every
    change of a pattern is an undoable action, and the page re-reads the model
    on each data-changed message. */
class PatternEditComponent : public BankEditBaseComponent,
                             public juce::MessageListener,
                             public juce::TableListBoxModel,
                             public juce::ApplicationCommandTarget,
                             public juce::DragAndDropTarget,
                             public juce::Button::Listener
{
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 400;
    static constexpr int kRows = 16;
    static constexpr int kHeaderHeight = 25;

    enum ColumnId
    {
        kColumnNumber = 1,
        kColumnName = 2,
        kColumnLength = 3,
        kColumnSample = 4
    };

    PatternEditComponent();
    ~PatternEditComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void buttonClicked(juce::Button* button) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int rowNumber, int width, int height,
                            bool rowIsSelected) override;
    void paintCell(juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                   bool rowIsSelected) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void deleteKeyPressed(int lastRowSelected) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& currentlySelectedRows) override;
    juce::Component* refreshComponentForCell(int rowNumber, int columnId, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    /** The pattern of a row of the current bank, or null. */
    SequenceData* getSequenceData(int row) const;

    /** The cells' edits: each records one undo step when it changes the
        stored pattern, and nothing otherwise (the cell then shows the stored
        value again). True when a step was recorded. */
    bool setSampleNumber(int row, int sample);
    bool setSequenceLength(int row, int length);
    bool setSequenceName(int row, const juce::String& name);

    static void setButtonImage(juce::ImageButton* button, const juce::String& normalKey,
                               const juce::String& downKey);
    static void paintStringToCell(juce::Graphics& g, int width, int height, const juce::String& text,
                                  bool centred);

    CustomTableListBox& getTable() { return *m_table; }
    juce::Label& getGlobalMidiChannelField() { return *m_globalMidiChannel; }
    juce::Label& getKeyboardMidiChannelField() { return *m_keyboardMidiChannel; }
    BlinkImageButton& getTransmitButton() { return *m_transmit; }

private:
    /** Replaces the row's pattern by the edited copy in one undo step, unless
        the copy equals it; then the cells are set back from the model. */
    bool applyEdit(int row, const std::function<void(SequenceData&)>& edit);
    void selectCurrentSequence();
    void updateChannelFields();

    std::unique_ptr<PatternEditLookAndFeel> m_lookAndFeel;
    std::unique_ptr<CustomTableListBox> m_table;
    std::unique_ptr<juce::ImageButton> m_receive;
    std::unique_ptr<BlinkImageButton> m_transmit;
    std::unique_ptr<juce::ImageButton> m_load;
    std::unique_ptr<juce::ImageButton> m_save;
    std::unique_ptr<juce::ImageButton> m_import;
    std::unique_ptr<juce::ImageButton> m_export;
    std::unique_ptr<juce::Label> m_globalMidiChannel;
    std::unique_ptr<juce::Label> m_keyboardMidiChannel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatternEditComponent)
};
