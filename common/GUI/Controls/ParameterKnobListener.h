#pragma once

class ParameterKnob;

/** Told when the user changed the value of a knob. */
class ParameterKnobListener
{
public:
    virtual ~ParameterKnobListener() = default;
    virtual void knobValueChanged(ParameterKnob* knob) = 0;
};
