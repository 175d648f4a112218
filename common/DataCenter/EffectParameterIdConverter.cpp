/*
 * Maps the effect type, knobs and parameters to a group and id; each call succeeds because indexes
 * are clamped.
 */
#include "common/DataCenter/EffectParameterIdConverter.h"

#include <juce_core/juce_core.h>

bool EffectParameterIdConverter::getFxTypeParameterId(int& group, int& id)
{
    group = kEffectGroup;
    id = 1;
    return true;
}

bool EffectParameterIdConverter::getKnobAssignParameterId(int& group, int& id, int knob)
{
    group = kEffectGroup;
    id = 2 + juce::jlimit(0, 1, knob);
    return true;
}

bool EffectParameterIdConverter::getEffectParameterId(int& group, int& id, int param)
{
    group = kEffectGroup;
    // Parameters 0 to 31 give 16 to 47; 40 also gives 47.
    id = 16 + juce::jlimit(0, 31, param);
    return true;
}
