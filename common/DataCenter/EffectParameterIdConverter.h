#pragma once

/** The instrument's parameter-change address (group and sub-id) of the
    effect type, of each knob assignment and of each effect parameter. */
class EffectParameterIdConverter
{
public:
    static constexpr int kEffectGroup = 80;

    static bool getFxTypeParameterId(int& group, int& id);
    /** The knob is clamped to 0 to 1. */
    static bool getKnobAssignParameterId(int& group, int& id, int knob);
    /** The parameter is clamped to 0 to 31. */
    static bool getEffectParameterId(int& group, int& id, int param);
};
