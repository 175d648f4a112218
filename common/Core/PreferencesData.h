#pragma once

#include <juce_core/juce_core.h>

#include "library/tbx/CTBXSingleton.h"

/** The user's settings for the whole application. */
class PreferencesData : public CTBXSingleton<PreferencesData>
{
public:
    PreferencesData() = default;
    virtual ~PreferencesData() = default;

    bool m_showWaveformEditor = true;
    bool m_warningBeforeWriting = true;
    bool m_waveGraphAutoScroll = true;
    bool m_sampleFileTreeAutoPreview = true;
    bool m_targetSampleAutoPlay = true;
    bool m_enableParameterChange = true;
    bool m_audioPlaySelection = true;
    int m_knobMode = 0;
    int m_waveGraphViewScale = 128;
    int m_windowHeight = 420;
    int m_windowHeightWithWaveformEditor = 540;
    juce::String m_lastBankReceiveTargetFolder;
};
