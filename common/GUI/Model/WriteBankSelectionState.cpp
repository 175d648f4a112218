/*
 * Counts the banks marked for writing, which the argument-free isSelected() builds on.
 */
#include "common/GUI/Model/WriteBankSelectionState.h"

#include <algorithm>

int WriteBankSelectionState::getNumSelected() const
{
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true));
}
