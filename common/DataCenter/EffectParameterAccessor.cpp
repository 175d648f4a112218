/*
 * Translates between the raw bytes of an EffectData and the values a user sees, using the
 * descriptors of the effect parameter table. A call looks up the descriptor by the effect's stored
 * type and the slot, then applies its center, range or text key. Switch slots stored in the same
 * effect decide which of two alternative parameters is active, and the knob rules follow that
 * choice. So a switch or type has to be stored before anything that depends on it is worked out. A
 * null effect or an unknown type yields 0, false, null or empty text, and the setters tolerate a
 * null effect.
 */
#include "common/DataCenter/EffectParameterAccessor.h"

#include "common/Base/StringTable.h"
#include "common/DataCenter/EffectData.h"

namespace
{
juce::String signedNumber(int value)
{
    // Zero counts as positive here and becomes "+0".
    return value >= 0 ? "+" + juce::String(value) : juce::String(value);
}

/** The slots active while a tempo-sync switch is off and while it is on. */
struct TempoRanges
{
    int type;
    int offFirst, offLast, onFirst, onLast;
};

// Slot numbers follow the row order in the parameter table. In type 7, slots 3 to 5 are active
// with the switch at 0 and slots 6 to 8 with it on. A type whose tempoPair is enabled needs an
// entry here, or isEnable leaves its time slots active in both states.
constexpr TempoRanges kTempoRanges[] = {
    {7, 3, 5, 6, 8},  {8, 2, 5, 6, 9},  {9, 2, 4, 5, 7},  {10, 2, 4, 5, 7},
    {11, 2, 4, 5, 7}, {18, 2, 3, 4, 5}, {19, 4, 5, 6, 7},
};
} // namespace

// The initial source returns no tempo, so the looper length keeps its table maximum until
// setTempoSource is called.
EffectParameterAccessor::EffectParameterAccessor(const StringTable* stringTable)
    : m_table(std::make_unique<EffectParameterTable>()), m_stringTable(stringTable),
      m_tempoSource([] { return std::optional<int>(); })
{
}

EffectParameterAccessor::~EffectParameterAccessor() = default;

int EffectParameterAccessor::getEffectType(const EffectData* e) const
{
    return e != nullptr ? e->getEffectType() : 0;
}

int EffectParameterAccessor::getKnobAssign(const EffectData* e, int knob) const
{
    return e != nullptr ? e->getKnobAssign(knob) : 0;
}

const tagFxTypeDescriptor* EffectParameterAccessor::getTypeDesc(const EffectData* e) const
{
    if (e == nullptr)
        return nullptr;
    return m_table->getFxTypeDescriptor(static_cast<unsigned int>(e->getEffectType()));
}

const tagFxParamDescriptor* EffectParameterAccessor::getParamDesc(const EffectData* e, int i) const
{
    // The sign is tested before the cast, since a negative slot would turn into a huge unsigned
    // number.
    if (e == nullptr || i < 0 || i >= static_cast<int>(EffectParameterTable::kNumSlots))
        return nullptr;
    return m_table->getFxParamDescriptor(static_cast<unsigned int>(e->getEffectType()),
                                         static_cast<unsigned int>(i));
}

bool EffectParameterAccessor::isVisible(const EffectData* e, int i) const
{
    const auto* desc = getParamDesc(e, i);
    return desc != nullptr && desc->visible;
}

int EffectParameterAccessor::getParameterType(const EffectData* e, int i) const
{
    const auto* desc = getParamDesc(e, i);
    return desc != nullptr ? desc->type : 0;
}

int EffectParameterAccessor::getParameterMin(const EffectData* e, int i) const
{
    const auto* desc = getParamDesc(e, i);
    return desc != nullptr ? desc->min : 0;
}

int EffectParameterAccessor::getParameterMax(const EffectData* e, int i) const
{
    const auto* desc = getParamDesc(e, i);
    if (desc == nullptr)
        return 0;
    // An empty std::function throws when called, hence the test of m_tempoSource itself.
    if (e->getEffectType() == kLooperType && i == kLooperLengthSlot && m_tempoSource)
    {
        if (const auto tempo = m_tempoSource())
        {
            // A tempo of 395 (39.5 BPM) limits the length to 5, 400 to 799 limits it to 6, and
            // from 800 the table maximum of 7 applies.
            if (*tempo < 400)
                return 5;
            if (*tempo < 800)
                return 6;
        }
    }
    return desc->max;
}

int EffectParameterAccessor::getParameterCenter(const EffectData* e, int i) const
{
    const auto* desc = getParamDesc(e, i);
    return desc != nullptr ? desc->center : 0;
}

juce::String EffectParameterAccessor::getParameterName(const EffectData* e, int i) const
{
    const auto* desc = getParamDesc(e, i);
    return desc != nullptr && desc->name != nullptr ? juce::String(desc->name) : juce::String();
}

juce::String EffectParameterAccessor::getStringTableKey(const EffectData* e, int i) const
{
    const auto* desc = getParamDesc(e, i);
    return desc != nullptr && desc->stringTableKey != nullptr ? juce::String(desc->stringTableKey)
                                                              : juce::String();
}

int EffectParameterAccessor::getParameterDirect(const EffectData* e, int i) const
{
    if (e == nullptr)
        return 0;
    // With center 64 a stored byte of 82 reads as 18. An unknown slot has center 0 and a byte of
    // 0, so it reads as 0.
    return e->getParameter(i) - getParameterCenter(e, i);
}

void EffectParameterAccessor::setParameterDirect(EffectData* e, int i, int value) const
{
    if (e != nullptr)
        e->setParameter(i, value + getParameterCenter(e, i));
}

int EffectParameterAccessor::getParameter(const EffectData* e, int i) const
{
    const int value = getParameterDirect(e, i);
    // Only the value returned is limited. The stored byte stays, so a longer length shows again
    // once the tempo rises.
    if (e != nullptr && e->getEffectType() == kLooperType && i == kLooperLengthSlot)
        return juce::jmin(value, getParameterMax(e, i));
    return value;
}

void EffectParameterAccessor::setParameter(EffectData* e, int i, int value) const
{
    if (e == nullptr)
        return;
    // Stored first, because the knob checks below read the switches from the effect itself.
    setParameterDirect(e, i, value);
    for (int knob = 0; knob < 2; ++knob)
    {
        const int assigned = e->getKnobAssign(knob);
        // In type 7 with knob 0 on slot 6, setting slot 2 to 0 makes slot 6 unassignable, and
        // setKnobAssign moves the knob to slot 3. A parameter without a partner stays on the knob.
        if (!getParameterKnobAssignable(e, assigned))
            setKnobAssign(e, knob, assigned);
    }
}

void EffectParameterAccessor::setEffectType(EffectData* e, int type) const
{
    if (e == nullptr)
        return;
    // The type must be in place before the defaults are looked up by it. A type above 21 is stored
    // too, but the parameters and knobs then keep their old bytes.
    e->setEffectType(type);
    initializeFxParameters(e);
}

void EffectParameterAccessor::initializeFxParameters(EffectData* e) const
{
    const auto* type = getTypeDesc(e);
    if (type == nullptr)
        return;
    for (int i = 0; i < static_cast<int>(EffectParameterTable::kNumSlots); ++i)
    {
        // Slots beyond the type's own parameters have default and center 0, so leftovers of the
        // previous type are cleared.
        if (const auto* desc = getParamDesc(e, i))
            e->setParameter(i, desc->defaultValue + desc->center);
    }
    // Written straight to the effect, without the pair rules of setKnobAssign, so the table's knob
    // defaults must suit its switch defaults.
    e->setKnobAssign(0, type->defaultKnobAssign[0]);
    e->setKnobAssign(1, type->defaultKnobAssign[1]);
}

bool EffectParameterAccessor::isEnable(const EffectData* e, int i) const
{
    const auto* type = getTypeDesc(e);
    if (type == nullptr)
        return false;

    // A slot that no rule mentions stays enabled, even one without a parameter; isVisible answers
    // that separately. Later rules overwrite earlier ones.
    bool enabled = true;
    if (type->lfoPair.enabled)
    {
        const bool on = isSwitchOn(e, type->lfoPair.switchParam);
        if (i == type->lfoPair.freeParam)
            enabled = !on;
        else if (i == type->lfoPair.syncedParam)
            enabled = on;
    }

    const int effectType = e->getEffectType();
    if (type->tempoPair.enabled)
    {
        const bool on = isSwitchOn(e, type->tempoPair.switchParam);
        // The tempo switch turns whole groups of slots on and off, whereas tempoPair names just
        // the two that trade places on a knob.
        for (const auto& ranges : kTempoRanges)
        {
            if (ranges.type != effectType)
                continue;
            if (i >= ranges.offFirst && i <= ranges.offLast)
                enabled = !on;
            else if (i >= ranges.onFirst && i <= ranges.onLast)
                enabled = on;
        }
    }

    // The slot right after the key sync switch is the LFO start phase, which is active only while
    // key sync is on.
    if (type->keySync.enabled && i == type->keySync.switchParam + 1)
        enabled = isSwitchOn(e, type->keySync.switchParam);

    switch (effectType)
    {
    // Slots 2 and 12 are the types of bands 1 and 4; the Q of each band is active only while its
    // type is 0.
    case 3:
        if (i == 4)
            enabled = getParameterDirect(e, 2) == 0;
        else if (i == 14)
            enabled = getParameterDirect(e, 12) == 0;
        break;
    // Mode 0 uses the fixed frequency in slot 2, the other mode the note offset and fine tuning in
    // slots 3 and 4.
    case 17:
        if (i == 2)
            enabled = getParameterDirect(e, 1) == 0;
        else if (i == 3 || i == 4)
            enabled = getParameterDirect(e, 1) != 0;
        break;
    // Reverb types 0 to 3 take their time from slot 2, types 4 and 5 from slot 3.
    case 6:
        if (i == 2)
            enabled = getParameterDirect(e, 1) <= 3;
        else if (i == 3)
            enabled = getParameterDirect(e, 1) > 3;
        break;
    default:
        break;
    }
    return enabled;
}

bool EffectParameterAccessor::getParameterKnobAssignable(const EffectData* e, int i) const
{
    const auto* type = getTypeDesc(e);
    const auto* desc = getParamDesc(e, i);
    if (type == nullptr || desc == nullptr)
        return false;

    // The table flag is the upper limit: the rules below can only withdraw it, for the pair member
    // that is inactive at the moment.
    bool assignable = desc->knobAssignable;
    if (type->lfoPair.enabled)
    {
        const bool on = isSwitchOn(e, type->lfoPair.switchParam);
        if ((on && i == type->lfoPair.freeParam) || (!on && i == type->lfoPair.syncedParam))
            assignable = false;
    }
    if (type->tempoPair.enabled)
    {
        const bool on = isSwitchOn(e, type->tempoPair.switchParam);
        if ((on && i == type->tempoPair.freeParam) || (!on && i == type->tempoPair.syncedParam))
            assignable = false;
    }
    // Slot 1 acts as a selector in types 17 and 6 alone; for other types the value goes unused.
    const int selector = getParameterDirect(e, 1);
    if (e->getEffectType() == 17 && ((i == 2 && selector != 0) || (i == 3 && selector == 0)))
        assignable = false;
    if (e->getEffectType() == 6 && ((i == 2 && selector > 3) || (i == 3 && selector <= 3)))
        assignable = false;
    return assignable;
}

void EffectParameterAccessor::setKnobAssign(EffectData* e, int knob, int p) const
{
    const auto* type = getTypeDesc(e);
    if (type == nullptr)
        return;

    // The two pairs of a type share no slots, so the order of the LFO and tempo steps doesn't
    // matter.
    if (type->lfoPair.enabled)
    {
        const bool on = isSwitchOn(e, type->lfoPair.switchParam);
        if (on && p == type->lfoPair.freeParam)
            p = type->lfoPair.syncedParam;
        else if (!on && p == type->lfoPair.syncedParam)
            p = type->lfoPair.freeParam;
    }
    if (type->tempoPair.enabled)
    {
        const bool on = isSwitchOn(e, type->tempoPair.switchParam);
        if (on && p == type->tempoPair.freeParam)
            p = type->tempoPair.syncedParam;
        else if (!on && p == type->tempoPair.syncedParam)
            p = type->tempoPair.freeParam;
    }
    // For type 17 with selector 1, a request for slot 2 becomes slot 3. Thresholds here must match
    // those in getParameterKnobAssignable.
    const int selector = getParameterDirect(e, 1);
    if (e->getEffectType() == 17)
    {
        if (selector != 0 && p == 2)
            p = 3;
        else if (selector == 0 && p == 3)
            p = 2;
    }
    if (e->getEffectType() == 6)
    {
        if (selector > 3 && p == 2)
            p = 3;
        else if (selector <= 3 && p == 3)
            p = 2;
    }
    // A parameter outside the pairs is stored as given; its knobAssignable flag isn't consulted
    // here.
    e->setKnobAssign(knob, p);
}

void EffectParameterAccessor::swapKnobAssign(EffectData* e, int knob, bool flag, int a, int b) const
{
    if (e == nullptr)
        return;
    const int current = e->getKnobAssign(knob);
    // The pair rules still have the last word. In type 7 with sync on, asking for slot 3 of the
    // pair 3 and 6 leaves the knob on 6.
    if (current == a || current == b)
        setKnobAssign(e, knob, flag ? b : a);
}

juce::String EffectParameterAccessor::getFxName(int type) const
{
    const auto* desc = m_table->getFxTypeDescriptor(static_cast<unsigned int>(type));
    return desc != nullptr && desc->name != nullptr ? juce::String(desc->name) : juce::String();
}

juce::String EffectParameterAccessor::getParameterValueString(const EffectData* e, int i, int value) const
{
    const auto key = getStringTableKey(e, i);
    const int min = getParameterMin(e, i);

    // A range that reaches below zero shows a plus sign, so 5 reads "+5" there and "5" elsewhere.
    if (key == "Value")
        return min < 0 ? signedNumber(value) : juce::String(value);
    if (key == "PercentValue")
        return juce::String(value) + "%";
    if (key == "MsecValue")
        return juce::String(value) + "ms";
    if (key == "KHzValue")
        return juce::String(value) + "kHz";
    if (key == "FxWetDry")
    {
        if (value == 0)
            return "Dry";
        if (value == 100)
            return "Wet";
        // The value is the wet share: 30 reads "70:30".
        return juce::String(100 - value) + ":" + juce::String(value);
    }
    if (key == "FxLfoSpread")
    {
        if (value == 0)
            return "0";
        // One step is ten units, done by appending a zero: 18 reads "+180". Zero is handled above,
        // as it would read "00".
        return (value > 0 ? "+" : "") + juce::String(value) + "0";
    }
    if (key == "FxGainAdjust")
    {
        if (value < -40)
            return "-Inf";
        return (value > 0 ? "+" : "") + juce::String(value) + "dB";
    }
    // One step is two cents, so -50 reads "-100cent".
    if (key == "FxFineValue")
        return signedNumber(value * 2) + "cent";
    if (key == "FxVoiceCtrl")
    {
        if (value == -63)
            return "Bottom";
        if (value == 63)
            return "Top";
        if (value == 0)
            return "Center";
        return value < 0 ? juce::String(value) : "+" + juce::String(value);
    }
    // Half-decibel steps: 15 reads "+7.5dB" and -36 reads "-18.0dB".
    if (key == "FxdBValue")
        return (value >= 0 ? "+" : "") + juce::String(value * 0.5, 1) + "dB";
    // Steps of 0.1 from 0.5 up, so 0 to 95 reads 0.5 to 10.0.
    if (key == "FxEqQ")
        return juce::String(value / 10.0 + 0.5, 1);

    if (m_stringTable == nullptr || key.isEmpty())
        return {};
    // String lists count from 0, so a range with a negative minimum is shifted: with minimum -18,
    // the value -18 takes entry 0.
    const int index = min < 0 ? value - min : value;
    if (index < 0)
        return {};
    return m_stringTable->getString(key, static_cast<unsigned int>(index));
}
