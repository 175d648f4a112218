#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A two-column table of captions and values that re-reads its rows every
    250 ms; subclasses name the rows. */
class DebugListComponentBase : public juce::Component, public juce::Timer, public juce::TableListBoxModel
{
public:
    /** Widths of the "Parameter" and "Value" columns. */
    explicit DebugListComponentBase(int parameterWidth = 200, int valueWidth = 300);
    ~DebugListComponentBase() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    virtual int getNumDebugItems() { return 0; }
    virtual juce::String getItemCaption(int index);
    virtual juce::String getItemString(int index);

    void timerCallback() override;
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;

    juce::TableListBox& getTable() { return *m_table; }

private:
    std::unique_ptr<juce::TableListBox> m_table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DebugListComponentBase)
};
