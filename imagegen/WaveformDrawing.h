#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imagegen
{
/** The waveform editor's background: the top strip with the captions of the
    three toggles and the meter channels, the one-row loop beside the graph,
    and the bottom strip with the captions and wells of the three fields. */
void drawBackgroundWaveformTop(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawBackgroundWaveformLoop(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawBackgroundWaveformBottom(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The small square buttons: zoom and field steps (a plus or a minus sign)
    and the toggles (a lit or an unlit lamp). */
void drawButtonWaveformPlus(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonWaveformMinus(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonWaveformOn(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonWaveformOff(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);

/** The word buttons of the waveform editor, normal and down. */
void drawButtonSamplePlayOn(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonSamplePlayOnDown(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonSamplePlayOff(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonSamplePlayOffDown(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonSelect(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonSelectDown(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonEdit(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonEditDown(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonProcess(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
void drawButtonProcessDown(juce::Graphics& g, juce::Rectangle<float> area, int frame, int numFrames);
} // namespace imagegen
