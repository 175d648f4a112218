/*
 * Shows an audio buffer through one mono graph per channel and passes every change of view state,
 * start point and end point on to the graphs that exist. The component keeps its own copy of this
 * state, because the graphs come and go with the channel count and a new one must catch up.
 * setAudioBuffer creates, drops, places and fills the graphs in that order. The buffer is kept as
 * a plain pointer and read again on each layout, so it must stay alive until it is replaced or
 * clearAudioBuffer runs.
 */
#include "common/GUI/Waveform/WaveStereoGraphComponent.h"

#include "common/DataCenter/AudioBuffer.h"

WaveStereoGraphComponent::WaveStereoGraphComponent() = default;

WaveStereoGraphComponent::~WaveStereoGraphComponent() = default;

WaveMonoGraphComponent* WaveStereoGraphComponent::getGraph(int channel) const
{
    return channel == 0 || channel == 1 ? m_graphs[channel].get() : nullptr;
}

void WaveStereoGraphComponent::setAudioBuffer(const AudioBuffer* buffer)
{
    jassert(buffer != nullptr);
    if (buffer == nullptr)
        return;
    const int channels = buffer->getNumChannels();
    jassert(channels == 1 || channels == 2);
    // Any other channel count returns before m_buffer changes, so the previous buffer and its
    // graphs stay in place.
    if (channels != 1 && channels != 2)
        return;
    m_buffer = buffer;
    for (int i = 0; i < channels; ++i)
    {
        auto& graph = m_graphs[i];
        if (graph == nullptr)
        {
            graph = std::make_unique<WaveMonoGraphComponent>();
            graph->setStartSample(m_startSample, false);
            graph->setEndSample(m_endSample, false);
            addAndMakeVisible(*graph);
        }
    }
    if (channels == 1)
        m_graphs[1].reset();
    // resized() does nothing without a buffer, so a size set earlier reaches the graphs only here.
    layOutGraphs();
    for (int i = 0; i < channels; ++i)
    {
        m_graphs[i]->setViewInfo(m_viewInfo);
        m_graphs[i]->setAudioBuffer(buffer, i, true);
    }
}

void WaveStereoGraphComponent::clearAudioBuffer()
{
    m_buffer = nullptr;
    m_graphs[0].reset();
    m_graphs[1].reset();
}

void WaveStereoGraphComponent::setViewInfo(const WaveGraphViewInfo& viewInfo)
{
    WaveGraphBase::setViewInfo(viewInfo);
    for (auto& graph : m_graphs)
        if (graph != nullptr)
            graph->setViewInfo(viewInfo);
}

void WaveStereoGraphComponent::setStartSample(int startSample, bool repaintNow)
{
    m_startSample = startSample;
    for (auto& graph : m_graphs)
        if (graph != nullptr)
            graph->setStartSample(startSample, repaintNow);
}

void WaveStereoGraphComponent::setEndSample(int endSample, bool repaintNow)
{
    m_endSample = endSample;
    for (auto& graph : m_graphs)
        if (graph != nullptr)
            graph->setEndSample(endSample, repaintNow);
}

void WaveStereoGraphComponent::paint(juce::Graphics&) {}

void WaveStereoGraphComponent::resized()
{
    if (m_buffer == nullptr)
        return;
    jassert(m_buffer->getNumChannels() == 1 || m_buffer->getNumChannels() == 2);
    layOutGraphs();
}

void WaveStereoGraphComponent::layOutGraphs()
{
    if (m_buffer == nullptr)
        return;
    if (m_buffer->getNumChannels() == 1 && m_graphs[0] != nullptr)
        m_graphs[0]->setBounds(0, 0, getWidth(), getHeight());
    // The halves round down: a height of 101 gives two graphs of 50 at 0 and 50, and the last row
    // stays empty.
    if (m_buffer->getNumChannels() == 2)
        for (int i = 0; i < 2; ++i)
            if (m_graphs[i] != nullptr)
                m_graphs[i]->setBounds(0, i * (getHeight() / 2), getWidth(), getHeight() / 2);
}
