/*
 * Lists the parameters of an effect that can be assigned to a knob, packed without gaps in rising
 * index order. The list is built once in the constructor, so a change of effect needs a new table.
 */
#include "common/GUI/EffectPage/FxKnobAssignTable.h"

#include "common/DataCenter/EffectParameterAccessor.h"

FxKnobAssignTable::FxKnobAssignTable(const EffectParameterAccessor* accessor, const EffectData* effectData)
    : m_accessor(accessor), m_effect(effectData)
{
    m_entries.fill(-1);
    if (accessor == nullptr || effectData == nullptr)
        return;
    // If only parameters 0, 2 and 5 are assignable, entries 0 to 2 hold 0, 2 and 5, and the rest
    // keep -1.
    for (int index = 0; index < kMaxEntries; ++index)
        if (accessor->getParameterKnobAssignable(effectData, index))
            m_entries[static_cast<size_t>(m_count++)] = index;
}

FxKnobAssignTable::~FxKnobAssignTable() = default;

int FxKnobAssignTable::getEntry(int n) const
{
    return n >= 0 && n < m_count ? m_entries[static_cast<size_t>(n)] : -1;
}

// The reverse of getEntry: with those entries, parameter 2 is found at 1 and parameter 3 gives -1.
int FxKnobAssignTable::findEntry(int parameterIndex) const
{
    for (int n = 0; n < m_count; ++n)
        if (m_entries[static_cast<size_t>(n)] == parameterIndex)
            return n;
    return -1;
}

juce::String FxKnobAssignTable::getParameterNameByParameterIndex(int index) const
{
    if (index < 0 || index >= kMaxEntries || m_accessor == nullptr)
        return {};
    return m_accessor->getParameterName(m_effect, index);
}

juce::String FxKnobAssignTable::getParameterNameByControlIndex(int entry) const
{
    const int index = getEntry(entry);
    return index < 0 ? juce::String() : getParameterNameByParameterIndex(index);
}
