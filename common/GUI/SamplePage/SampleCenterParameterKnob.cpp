/*
 * Gives the base knob a centre image when it is constructed.
 */
#include "common/GUI/SamplePage/SampleCenterParameterKnob.h"

SampleCenterParameterKnob::SampleCenterParameterKnob(const juce::String& name) : SampleParameterKnob(name)
{
    setKnobImage("ParameterKnobCenter127", 127);
}
