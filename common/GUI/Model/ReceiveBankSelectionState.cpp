/*
 * Counts the set flags, from which the header's selection queries follow.
 */
#include "common/GUI/Model/ReceiveBankSelectionState.h"

#include <algorithm>

int ReceiveBankSelectionState::getNumSelected() const
{
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true));
}
