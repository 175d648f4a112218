#pragma once

#include "common/GUI/EffectPage/EffectParameterLayout.h"

/** The layout of one effect type from the table of every type's page. Two
    parameters share a slot only where they are alternatives that are never
    active together, so that the active one shows in that place. */
class TabledEffectParameterLayout : public EffectParameterLayout
{
public:
    static constexpr int kNumTypes = 22;
    static constexpr int kNumParameters = 20;

    explicit TabledEffectParameterLayout(int effectType) : m_effectType(effectType) {}

    /** Slot 0 for an index outside 0 to 19 or a type outside 0 to 21. */
    int getParameterLayout(int index) const override;

    int getEffectType() const { return m_effectType; }

private:
    static const int m_layoutTable[kNumTypes][kNumParameters];

    int m_effectType;
};
