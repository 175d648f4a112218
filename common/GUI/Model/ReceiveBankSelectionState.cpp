#include "common/GUI/Model/ReceiveBankSelectionState.h"

#include <algorithm>

void ReceiveBankSelectionState::assign(const ReceiveBankSelectionState& other)
{
    m_selected = other.m_selected;
    m_bankNames = other.m_bankNames;
    m_targetFile = other.m_targetFile;
    m_targetFolder = other.m_targetFolder;
    m_prefix = other.m_prefix;
}

int ReceiveBankSelectionState::getNumSelected() const
{
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true));
}
