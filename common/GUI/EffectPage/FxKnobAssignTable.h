#pragma once

#include <array>
#include <juce_core/juce_core.h>

class EffectData;
class EffectParameterAccessor;

/** The parameters of an effect that a front-panel knob may control now, in
    ascending order. Built whenever it is needed and never kept. */
class FxKnobAssignTable
{
public:
    static constexpr int kMaxEntries = 32;

    /** Empty without an accessor or an effect. */
    FxKnobAssignTable(const EffectParameterAccessor* accessor, const EffectData* effectData);
    virtual ~FxKnobAssignTable();

    int getCount() const { return m_count; }
    /** The parameter index of entry n, or -1 outside the table. */
    int getEntry(int n) const;
    /** The first entry that holds the parameter, or -1. */
    int findEntry(int parameterIndex) const;

    /** Empty for an index above 31. */
    juce::String getParameterNameByParameterIndex(int index) const;
    /** Empty for an entry outside the table. */
    juce::String getParameterNameByControlIndex(int entry) const;

private:
    const EffectParameterAccessor* m_accessor;
    const EffectData* m_effect;
    int m_count = 0;
    std::array<int, kMaxEntries> m_entries{};
};
