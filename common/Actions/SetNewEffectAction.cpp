/*
 * Replaces the effect with a stored copy when their packed images differ, and assigns the former
 * effect back on undo. It changes the data and the modified mark but sends nothing itself.
 */
#include "common/Actions/SetNewEffectAction.h"

// The flag keeps perform() from assigning a default-constructed effect after a null argument.
SetNewEffectAction::SetNewEffectAction(const EffectData* newEffect) : m_hasNewEffect(newEffect != nullptr)
{
    if (newEffect != nullptr)
        m_newEffect = *newEffect;
}

bool SetNewEffectAction::perform()
{
    auto* effect = getEffectData();
    if (effect == nullptr || !m_hasNewEffect ||
        effect->getPackedEffectData() == m_newEffect.getPackedEffectData())
        return false;
    m_oldEffect = *effect;
    effect->assign(m_newEffect);
    markModified();
    return true;
}

bool SetNewEffectAction::undo()
{
    auto* effect = getEffectData();
    if (effect == nullptr)
        return false;
    effect->assign(m_oldEffect);
    restoreModified();
    return true;
}

int SetNewEffectAction::getSizeInUnits()
{
    return m_oldEffect.getStreamLength() + m_newEffect.getStreamLength() + 1;
}
