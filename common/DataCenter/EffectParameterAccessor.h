#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <juce_core/juce_core.h>

#include "common/DataCenter/EffectParameterTable.h"

class EffectData;
class StringTable;

/** Typed access to an effect image through the effect parameter table: user
    values and their ranges, which parameters are active under the current
    switches, the knob-assignment rules and the text of each value. It keeps
    no state of its own; every operation takes the effect it works on. */
class EffectParameterAccessor
{
public:
    /** The bank tempo (BPM x 10) that limits the looper length; none when
        there is no bank. */
    using TempoSource = std::function<std::optional<int>()>;

    static constexpr int kLooperType = 21;
    static constexpr int kLooperLengthSlot = 1;

    /** The table is not owned and may be null (list values then read empty).
        There is no tempo until a source is set: the data center sets its
        current bank's. */
    explicit EffectParameterAccessor(const StringTable* stringTable);
    virtual ~EffectParameterAccessor();

    void setTempoSource(TempoSource source) { m_tempoSource = std::move(source); }

    int getEffectType(const EffectData* e) const;
    int getKnobAssign(const EffectData* e, int knob) const;

    /** Null for a type above 21. */
    const tagFxTypeDescriptor* getTypeDesc(const EffectData* e) const;
    /** Null for a slot outside 0 to 31 or a type above 21. */
    const tagFxParamDescriptor* getParamDesc(const EffectData* e, int i) const;

    bool isVisible(const EffectData* e, int i) const;
    int getParameterType(const EffectData* e, int i) const;
    int getParameterMin(const EffectData* e, int i) const;
    /** The table maximum; the looper length is limited by the tempo. */
    int getParameterMax(const EffectData* e, int i) const;
    int getParameterCenter(const EffectData* e, int i) const;
    juce::String getParameterName(const EffectData* e, int i) const;
    juce::String getStringTableKey(const EffectData* e, int i) const;

    /** Stored byte minus the slot's center. */
    int getParameterDirect(const EffectData* e, int i) const;
    /** Stores value plus the slot's center, unclamped. */
    void setParameterDirect(EffectData* e, int i, int value) const;
    /** As getParameterDirect, the looper length limited by the tempo. */
    int getParameter(const EffectData* e, int i) const;
    /** Stores the value, then moves a knob off a parameter that is no longer
        assignable to its pair partner. */
    void setParameter(EffectData* e, int i, int value) const;

    /** Stores the type and gives its parameters and knobs their defaults. */
    void setEffectType(EffectData* e, int type) const;
    void initializeFxParameters(EffectData* e) const;

    /** Whether parameter i is active under the current switches. */
    bool isEnable(const EffectData* e, int i) const;
    bool getParameterKnobAssignable(const EffectData* e, int i) const;
    /** Assigns the active member of p's pair to the knob. */
    void setKnobAssign(EffectData* e, int knob, int p) const;
    /** When the knob holds a or b, assigns b when flag is set, else a. */
    void swapKnobAssign(EffectData* e, int knob, bool flag, int a, int b) const;

    juce::String getFxName(int type) const;
    int getNumFxTypes() const { return static_cast<int>(EffectParameterTable::kNumTypes); }

    /** The display text of a user value of parameter i. */
    juce::String getParameterValueString(const EffectData* e, int i, int value) const;

private:
    bool isSwitchOn(const EffectData* e, int switchParam) const
    {
        return getParameterDirect(e, switchParam) != 0;
    }

    std::unique_ptr<EffectParameterTable> m_table;
    const StringTable* m_stringTable;
    TempoSource m_tempoSource;
};
