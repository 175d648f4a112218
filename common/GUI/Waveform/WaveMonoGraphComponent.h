#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

#include "common/GUI/Model/WaveGraphBase.h"

class AudioBuffer;

/** Draws one channel of a sample as one vertical min/max line per pixel
    column, bright between the sample's start and end points, into an
    offscreen image that is redrawn only after a change. From 256 samples per
    column on it keeps a min/max pair per column of the whole channel, so that
    drawing costs what the pixels cost. */
class WaveMonoGraphComponent : public juce::Component, public WaveGraphBase
{
public:
    static constexpr juce::uint32 kBackgroundColour = 0xFF000000;
    static constexpr juce::uint32 kWaveColour = 0xFFFFB400;
    static constexpr juce::uint32 kDimWaveColour = 0x60FFB400;
    /** The smallest scale that draws from the min/max cache. */
    static constexpr int kCacheScale = 256;

    /** One column: the lowest and highest pixel offsets from the centre. */
    struct MinMax
    {
        int minimum;
        int maximum;
        bool operator==(const MinMax& other) const
        {
            return minimum == other.minimum && maximum == other.maximum;
        }
    };

    WaveMonoGraphComponent();
    ~WaveMonoGraphComponent() override;

    void setAudioBuffer(const AudioBuffer* buffer, int channel, bool repaint);
    void clearAudioBuffer(bool repaint);
    void setStartSample(int startSample, bool repaint);
    void setEndSample(int endSample, bool repaint);
    int getStartSample() const { return m_startSample; }
    int getEndSample() const { return m_endSample; }

    void setViewInfo(const WaveGraphViewInfo& viewInfo) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The cached columns; empty below the cache scale. */
    const std::vector<MinMax>& getCache() const { return m_cache; }
    bool needsRedraw() const { return m_needsRedraw; }

    /** The column of count samples from data on, scaled to half pixels:
        minimum and maximum start at zero, are truncated toward zero, and a
        column whose two are equal gets one pixel above. */
    static MinMax computeColumn(const float* data, int count, float half);

private:
    void calcMinMaxValues();
    void drawWave();

    const AudioBuffer* m_buffer = nullptr;
    int m_channel = 0;
    bool m_needsRedraw = true;
    juce::Image m_image;
    std::vector<MinMax> m_cache;
    juce::CriticalSection m_lock;
    int m_startSample = 0;
    int m_endSample = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveMonoGraphComponent)
};
