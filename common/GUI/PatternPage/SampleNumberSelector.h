#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class PatternEditComponent;

/** The sample cell of the pattern table: a list of the bank's 36 samples by
    number and name; choosing one sets the sample the row's pattern plays. */
class SampleNumberSelector : public juce::Component, public juce::ComboBox::Listener
{
public:
    SampleNumberSelector(PatternEditComponent* owner, int row, juce::LookAndFeel* listLookAndFeel);
    ~SampleNumberSelector() override;

    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Brings the item texts ("n: NAME") up to the current bank's sample
        names, in place, so that the selection stays. */
    void updateItems();

    void setRow(int row) { m_row = row; }
    int getRow() const { return m_row; }
    juce::ComboBox& getListBox() { return *m_listBox; }

private:
    PatternEditComponent* m_owner;
    std::unique_ptr<juce::ComboBox> m_listBox;
    juce::StringArray m_itemTexts;
    int m_row;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleNumberSelector)
};
