#pragma once

/** Where the effect parameter panel places each parameter: a layout slot per
    parameter index, the slots filling a grid three cells wide row by row.
    This base puts every parameter in the slot of its own index. */
class EffectParameterLayout
{
public:
    static constexpr int kColumns = 3;

    EffectParameterLayout() = default;
    virtual ~EffectParameterLayout() = default;

    virtual int getParameterLayout(int index) const { return index; }

    EffectParameterLayout(const EffectParameterLayout&) = delete;
    EffectParameterLayout& operator=(const EffectParameterLayout&) = delete;
};
