/*
 * Removes one registration; the listeners behind it move up and keep their order.
 */
#include "common/GUI/Model/WaveGraphBase.h"

#include <algorithm>

bool WaveGraphBase::removeListener(WaveGraphListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return false;
    m_listeners.erase(it);
    return true;
}
