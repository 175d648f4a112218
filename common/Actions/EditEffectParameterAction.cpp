/*
 * Applies one effect edit to the data in memory, then reports it to the instrument. perform() lets
 * the accessor set the value, reads the result back and compares the packed image with the one
 * taken before, so an edit that alters nothing returns false and leaves the undo state alone.
 * undo() puts that image back whatever the edit type was, then informs the instrument by one
 * parameter change or, for a type change, by a deferred transmission.
 */
#include "common/Actions/EditEffectParameterAction.h"

#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/EffectParameterAccessor.h"
#include "common/DataCenter/EffectParameterIdConverter.h"

EditEffectParameterAction::EditEffectParameterAction(int editType, int index, int value)
    : m_editType(editType), m_index(index), m_value(value)
{
}

bool EditEffectParameterAction::perform()
{
    auto* dataCenter = getDataCenter();
    auto* effect = getEffectData();
    auto* accessor = dataCenter != nullptr ? dataCenter->getEffectParameterAccessor() : nullptr;
    if (effect == nullptr || accessor == nullptr)
        return false;

    // Copied before the accessor runs: it is both the yardstick for a real change and the state
    // undo() restores.
    const auto oldImage = effect->getPackedEffectData();
    int group = 0, subId = 0, newValue = 0;
    switch (m_editType)
    {
    case kKnobAssign:
        m_oldValue = accessor->getKnobAssign(effect, m_index);
        accessor->setKnobAssign(effect, m_index, m_value);
        // The value sent later is the one the effect now holds, which need not equal m_value.
        newValue = accessor->getKnobAssign(effect, m_index);
        EffectParameterIdConverter::getKnobAssignParameterId(group, subId, m_index);
        break;
    case kEffectParameter:
        m_oldValue = accessor->getParameter(effect, m_index);
        accessor->setParameter(effect, m_index, m_value);
        newValue = accessor->getParameterDirect(effect, m_index);
        EffectParameterIdConverter::getEffectParameterId(group, subId, m_index);
        break;
    case kEffectType:
        m_oldValue = accessor->getEffectType(effect);
        accessor->setEffectType(effect, m_value);
        newValue = accessor->getEffectType(effect);
        EffectParameterIdConverter::getFxTypeParameterId(group, subId);
        break;
    default:
        jassertfalse; // not an edit type
        return false;
    }

    if (effect->getPackedEffectData() == oldImage)
        return false;
    m_oldImage = oldImage;
    markModified();
    env().sendParameterChange(group, subId, newValue);
    return true;
}

bool EditEffectParameterAction::undo()
{
    auto* effect = getEffectData();
    if (effect == nullptr)
        return false;
    // Needs an earlier perform() that returned true; until then m_oldImage is only its initial
    // value.
    effect->setByPackedEffectData(m_oldImage);
    restoreModified();

    int group = 0, subId = 0;
    if (m_editType == kKnobAssign)
    {
        EffectParameterIdConverter::getKnobAssignParameterId(group, subId, m_index);
        env().sendParameterChange(group, subId, m_oldValue);
    }
    else if (m_editType == kEffectParameter)
    {
        EffectParameterIdConverter::getEffectParameterId(group, subId, m_index);
        env().sendParameterChange(group, subId, m_oldValue);
    }
    else if (env().isParameterChangeEnabled())
    {
        // A whole-effect transmission is a communication session: it starts
        // from the message loop, never inside the undo manager.
        env().transmitEffectLater();
    }
    return true;
}
