#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class PatternEditComponent;

/** The length cell of the pattern table: the lengths 1 to 99; choosing one
    sets the row's pattern length. */
class SequenceLengthSelector : public juce::Component, public juce::ComboBox::Listener
{
public:
    SequenceLengthSelector(PatternEditComponent* owner, int row, juce::LookAndFeel* listLookAndFeel);
    ~SequenceLengthSelector() override;

    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;

    void setRow(int row) { m_row = row; }
    int getRow() const { return m_row; }
    juce::ComboBox& getListBox() { return *m_listBox; }

private:
    PatternEditComponent* m_owner;
    std::unique_ptr<juce::ComboBox> m_listBox;
    int m_row;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SequenceLengthSelector)
};
