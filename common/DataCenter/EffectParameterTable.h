#pragma once

#include <array>

/** A tempo-sync switch and the two parameters that take its place on the
    page: freeParam while the switch is 0, syncedParam otherwise. */
struct tagFxTempoPair
{
    bool enabled;
    int freeParam;
    int syncedParam;
    int switchParam;
};

/** The same for the LFO's tempo-sync switch. */
struct tagFxLfoPair
{
    bool enabled;
    int switchParam;
    int freeParam;
    int syncedParam;
};

/** The LFO key-sync switch: the parameter after it (the initial phase) is
    active only while the switch is not 0. */
struct tagFxKeySync
{
    bool enabled;
    int switchParam;
};

/** One effect type. */
struct tagFxTypeDescriptor
{
    const char* name;
    int defaultKnobAssign[2];
    tagFxTempoPair tempoPair;
    tagFxLfoPair lfoPair;
    tagFxKeySync keySync;
};

/** One parameter slot of an effect type. The stored byte is the user value
    plus center (64 for signed ranges, else 0). type: 1 knob, 3 list, 4 switch,
    0 empty slot. stringTableKey names how a value is shown: a format of the
    effect accessor or a list of the parameter string table. */
struct tagFxParamDescriptor
{
    const char* name;
    bool visible;
    int min;
    int max;
    int center;
    bool knobAssignable;
    int type;
    int defaultValue;
    const char* stringTableKey;
};

/** The constant description of the 22 effect types and their parameters.

    The tables are compile-time constants shared by every instance, so they
    exist before anything runs and need no construction order. The
    parameters of a type fill slots 0 to n - 1; the other slots up to 19 are
    empty with key "Value", and slots 20 to 31 are empty with no key. */
class EffectParameterTable
{
public:
    static constexpr unsigned int kNumTypes = 22;
    static constexpr unsigned int kNumSlots = 32;
    static constexpr unsigned int kNumParameterSlots = 20;

    using ParameterRows = std::array<std::array<tagFxParamDescriptor, kNumSlots>, kNumTypes>;

    EffectParameterTable() = default;
    virtual ~EffectParameterTable() = default;

    /** Null when type > 21. */
    const tagFxTypeDescriptor* getFxTypeDescriptor(unsigned int type) const;
    /** Null unless type < 22 and param < 32; empty slots are returned. */
    const tagFxParamDescriptor* getFxParamDescriptor(unsigned int type, unsigned int param) const;

private:
    static const tagFxTypeDescriptor m_fxTypes[kNumTypes];
    static const ParameterRows m_fxParameters;
};
