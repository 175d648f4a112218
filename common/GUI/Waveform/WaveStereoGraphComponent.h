#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Model/WaveGraphBase.h"
#include "common/GUI/Waveform/WaveMonoGraphComponent.h"

class AudioBuffer;

/** One waveform graph for a mono sample or two stacked ones for a stereo
    sample, all on one view state and one pair of start and end points. */
class WaveStereoGraphComponent : public juce::Component, public WaveGraphBase
{
public:
    WaveStereoGraphComponent();
    ~WaveStereoGraphComponent() override;

    /** Shows the buffer: one graph over the whole height for one channel, two
        halves for two. A graph made here takes the view state and the start
        and end points at once. */
    void setAudioBuffer(const AudioBuffer* buffer);
    void clearAudioBuffer();

    void setViewInfo(const WaveGraphViewInfo& viewInfo) override;
    void setStartSample(int startSample, bool repaint);
    void setEndSample(int endSample, bool repaint);
    int getStartSample() const { return m_startSample; }
    int getEndSample() const { return m_endSample; }

    /** The graph of a channel, or null. */
    WaveMonoGraphComponent* getGraph(int channel) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void layOutGraphs();

    const AudioBuffer* m_buffer = nullptr;
    std::unique_ptr<WaveMonoGraphComponent> m_graphs[2];
    int m_startSample = 0;
    int m_endSample = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveStereoGraphComponent)
};
