/*
 * Sets one global setting and judges the change by the packed global bytes, so a set that leaves
 * them equal returns false and keeps no old value. undo() passes the old value through the same
 * setter.
 */
#include "common/Actions/EditGlobalParameterAction.h"

#include "common/DataCenter/GlobalData.h"

EditGlobalParameterAction::EditGlobalParameterAction(int parameterId, int value)
    : m_parameterId(parameterId), m_value(value)
{
}

bool EditGlobalParameterAction::perform()
{
    auto* global = getGlobalData();
    if (global == nullptr)
        return false;
    const auto before = global->getPackedGlobalData().bytes;
    const int old = global->getParameter(m_parameterId);
    global->setParameter(m_parameterId, m_value);
    if (global->getPackedGlobalData().bytes == before)
        return false;
    m_oldValue = old;
    return true;
}

bool EditGlobalParameterAction::undo()
{
    auto* global = getGlobalData();
    if (global == nullptr)
        return false;
    global->setParameter(m_parameterId, m_oldValue);
    return true;
}
