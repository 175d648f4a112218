/*
 * Receives into a local effect and assigns it to the caller's object in the finishing closure, so
 * a failed exchange leaves that object as it was.
 */
#include "common/UsbSession/EffectReceiveInternal.h"

#include "common/DataCenter/EffectData.h"

EffectReceiveInternal::EffectReceiveInternal(EffectData* effect) : m_effect(effect) {}

bool EffectReceiveInternal::setEffectData(EffectData* effect)
{
    return storeWhileIdle([&] { m_effect = effect; });
}

bool EffectReceiveInternal::process()
{
    // The null test is passed along as a condition because the lambda uses m_effect unchecked.
    return runOnInstrument(
        [this]
        {
            EffectData working;
            receiveEffect(working);
            auto* target = m_effect;
            return finishWithoutUndo([target, &working] { target->assign(working); });
        },
        m_effect != nullptr);
}
