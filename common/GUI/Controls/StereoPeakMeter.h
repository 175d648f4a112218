/*
 * Declares a meter that owns its two bars and its labels and keeps the range they share. Setting
 * levels and repainting are separate calls, so a caller updates both channels first and then
 * repaints once.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

#include "common/GUI/Controls/PeakMeterBar.h"

/** Two level bars, left above right, over a row of decibel scale labels. */
class StereoPeakMeter : public juce::Component
{
public:
    static constexpr int sm_iDefaultMinValue = -60;
    static constexpr int sm_iDefaultMaxValue = 6;
    /* Distance in dB between neighbouring labels. */
    static constexpr int sm_iDefaultScale = 6;
    static constexpr int sm_iLabelWidth = 20;
    static constexpr int sm_iLabelHeight = 15;
    static const char* const sm_asChannelName[2];

    StereoPeakMeter();
    StereoPeakMeter(int minimum, int maximum, int scaleStep);
    ~StereoPeakMeter() override;

    /** levels[0] to the left bar, levels[1] to the right one; no repaint. */
    void SetValue(const float* levels);
    void RepaintBar();

    /* Channel 0 is the left bar; any other number gives the right one. */
    PeakMeterBar& getBar(int channel) { return channel == 0 ? *m_leftBar : *m_rightBar; }
    int getNumLabels() const { return m_labelCount; }
    /* The index is not checked and must lie from 0 to getNumLabels() - 1. The meter keeps
       ownership of the label. */
    juce::Label* getLabel(int index) const { return m_labels[static_cast<size_t>(index)].get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void createComponents();

    std::unique_ptr<PeakMeterBar> m_leftBar;
    std::unique_ptr<PeakMeterBar> m_rightBar;
    /* In rising order of value, with the maximum last; resized() relies on that order. */
    std::vector<std::unique_ptr<juce::Label>> m_labels;
    int m_labelCount = 0;
    int m_minimum;
    int m_maximum;
    int m_scaleStep;
    int m_width = 0;
    int m_height = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StereoPeakMeter)
};
