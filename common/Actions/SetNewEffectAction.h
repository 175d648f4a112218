#pragma once

#include "common/Actions/ActionBase.h"
#include "common/DataCenter/EffectData.h"

/** The effect replaced as a whole (effect receive). */
class SetNewEffectAction : public ActionBase
{
public:
    /** The new effect is copied. */
    explicit SetNewEffectAction(const EffectData* newEffect);
    ~SetNewEffectAction() override = default;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    EffectData m_newEffect;
    EffectData m_oldEffect;
    bool m_hasNewEffect;
};
