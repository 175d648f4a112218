#pragma once

#include "common/GUI/SamplePage/SampleParameterKnob.h"

/** A sample knob drawn from the centre, for the signed Semitone and VeloInt. */
class SampleCenterParameterKnob : public SampleParameterKnob
{
public:
    explicit SampleCenterParameterKnob(const juce::String& name);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleCenterParameterKnob)
};
