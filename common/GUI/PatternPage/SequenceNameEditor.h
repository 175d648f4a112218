#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class PatternEditComponent;

/** The name cell of the pattern table: a label edited on a single click whose
    typed text renames the row's pattern. */
class SequenceNameEditor : public juce::Component, public juce::Label::Listener
{
public:
    SequenceNameEditor(PatternEditComponent* owner, int row);
    ~SequenceNameEditor() override;

    void resized() override;
    void labelTextChanged(juce::Label* label) override;

    void setRow(int row) { m_row = row; }
    int getRow() const { return m_row; }
    juce::Label& getLabel() { return *m_label; }

private:
    PatternEditComponent* m_owner;
    std::unique_ptr<juce::Label> m_label;
    int m_row;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SequenceNameEditor)
};
