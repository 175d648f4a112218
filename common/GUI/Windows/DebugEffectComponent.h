#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The "Effect" debug table: the current bank's effect type, knob
    assignments and 32 parameters, re-read every 250 ms. */
class DebugEffectComponent : public juce::Component, public juce::TableListBoxModel, public juce::Timer
{
public:
    static constexpr int kNumRows = 35;

    DebugEffectComponent();
    ~DebugEffectComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    int getNumRows() override { return kNumRows; }
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;

    void drawCaption(juce::Graphics& g, int row, int width, int height);
    void drawItem(juce::Graphics& g, int row, int width, int height);

    /** The caption of a row. */
    static juce::String getCaption(int row);
    /** The value of a row; empty without a current bank or its effect. */
    static juce::String getItem(int row);

    juce::TableListBox& getTable() { return *m_table; }

private:
    std::unique_ptr<juce::TableListBox> m_table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DebugEffectComponent)
};
