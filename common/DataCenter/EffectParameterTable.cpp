/*
 * Holds the fixed description of each effect type and of its parameters. Short row lists, one per
 * type, are expanded at compile time into a full table of types by slots, and the two lookup
 * methods hand out pointers into the static tables. A row's position in its list is its slot
 * number, and a list's position in kTypeRows is its type number. Stored effects, the switch and
 * pair numbers in m_fxTypes and the slot numbers written out in EffectParameterAccessor all rely
 * on these positions, so rows can't be inserted or reordered on their own.
 */
#include "common/DataCenter/EffectParameterTable.h"

#include <array>
#include <cstddef>

namespace
{
constexpr int K = 1; // continuous value on a knob
constexpr int L = 3; // list of named values
constexpr int S = 4; // on/off switch

/** One parameter as the type lists below give it; center follows from min. */
struct ParamRow
{
    const char* name;
    // A negative minimum gives the slot center 64, so such values are stored with 64 added. Other
    // ranges are stored as they are.
    int min;
    int max;
    // Given as a user value, not as a stored byte: -12 in a slot with center 64 is stored as 52.
    int defaultValue;
    // Selects the text format in getParameterValueString. A key without a format of its own there
    // names a list in the string table.
    const char* key;
    int type;
    // Independent of type: "Output Level" is continuous but can't go on a knob, while "LFO Sync
    // Note" is a list and can.
    bool knobAssignable;
};

constexpr bool Knob = true;
constexpr bool NoKnob = false;

// The first row of every list but the looper's; only the default differs between types.
constexpr ParamRow dryWet(int defaultValue)
{
    return {"Dry/Wet", 0, 100, defaultValue, "FxWetDry", K, Knob};
}

// No slot here depends on a switch, so all five stay active. "Sensitivity" starts at 1, but as its
// minimum isn't negative it is still stored unshifted: 70 is byte 70.
constexpr ParamRow kCompressor[] = {
    dryWet(100),
    {"Envelope Select", 0, 1, 0, "FxEnvSel", L, NoKnob},
    {"Sensitivity", 1, 127, 70, "Value", K, Knob},
    {"Attack", 0, 127, 19, "FxGateAttack", K, Knob},
    {"Output Level", 0, 127, 50, "Value", K, NoKnob},
};

// Slot 7 chooses between slot 8 and slot 9, and slot 12 controls slot 13; m_fxTypes repeats these
// numbers. With sync on by default, the note in slot 9 is the active one at first. "Mod Depth"
// runs from -63 to 63 and is stored as bytes 1 to 127.
constexpr ParamRow kFilter[] = {
    dryWet(100),
    {"Filter Type", 0, 4, 2, "FxFltType", L, NoKnob},
    {"Cutoff", 0, 127, 63, "Value", K, Knob},
    {"Resonance", 0, 127, 0, "Value", K, Knob},
    {"Trim", 0, 127, 127, "Value", K, NoKnob},
    {"Mod Depth", -63, 63, 0, "Value", K, Knob},
    {"Mod Response", 0, 127, 90, "Value", K, Knob},
    {"LFO Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 28, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 8, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 2, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
};

// isEnable knows the slots of this list by number: "B1 Type" in slot 2 governs "B1 Q" in slot 4,
// and "B4 Type" in slot 12 governs "B4 Q" in slot 14. Gains count half decibels, so -36 to 36
// means -18.0 to +18.0 dB, stored as bytes 28 to 100. A Q of 15 reads 2.0.
constexpr ParamRow kFourBandEq[] = {
    dryWet(100),
    {"Trim", 0, 127, 127, "Value", K, NoKnob},
    {"B1 Type", 0, 1, 0, "FxEqBand1Type", L, NoKnob},
    {"B1 Frequency", 0, 58, 12, "FxEqFrequency", K, NoKnob},
    {"B1 Q", 0, 95, 15, "FxEqQ", K, NoKnob},
    {"B1 Gain", -36, 36, 0, "FxdBValue", K, Knob},
    {"B2 Frequency", 0, 58, 28, "FxEqFrequency", K, NoKnob},
    {"B2 Q", 0, 95, 25, "FxEqQ", K, NoKnob},
    {"B2 Gain", -36, 36, 0, "FxdBValue", K, Knob},
    {"B3 Frequency", 0, 58, 35, "FxEqFrequency", K, NoKnob},
    {"B3 Q", 0, 95, 5, "FxEqQ", K, NoKnob},
    {"B3 Gain", -36, 36, 0, "FxdBValue", K, Knob},
    {"B4 Type", 0, 1, 0, "FxEqBand2Type", L, NoKnob},
    {"B4 Frequency", 0, 58, 48, "FxEqFrequency", K, NoKnob},
    {"B4 Q", 0, 95, 5, "FxEqQ", K, NoKnob},
    {"B4 Gain", -36, 36, 0, "FxdBValue", K, Knob},
};

// The gains can go on a knob, the frequencies and Qs can't. The default knobs are slots 4 and 1,
// "Pre EQ Gain" and "Gain". No slot switches another on or off.
constexpr ParamRow kDistortion[] = {
    dryWet(100),
    {"Gain", 0, 127, 50, "Value", K, Knob},
    {"Pre EQ Frequency", 0, 58, 56, "FxEqFrequency", K, NoKnob},
    {"Pre EQ Q", 0, 95, 0, "FxEqQ", K, NoKnob},
    {"Pre EQ Gain", -36, 36, 0, "FxdBValue", K, Knob},
    {"B1 Frequency", 0, 58, 20, "FxEqFrequency", K, NoKnob},
    {"B1 Q", 0, 95, 20, "FxEqQ", K, NoKnob},
    {"B1 Gain", -36, 36, 0, "FxdBValue", K, Knob},
    {"B2 Frequency", 0, 58, 50, "FxEqFrequency", K, NoKnob},
    {"B2 Q", 0, 95, 30, "FxEqQ", K, NoKnob},
    {"B2 Gain", -36, 36, 0, "FxdBValue", K, Knob},
    {"B3 Frequency", 0, 58, 55, "FxEqFrequency", K, NoKnob},
    {"B3 Q", 0, 95, 8, "FxEqQ", K, NoKnob},
    {"B3 Gain", -36, 36, 0, "FxdBValue", K, Knob},
    {"Output Level", 0, 127, 30, "Value", K, NoKnob},
};

// The LFO rows sit in slots 7 to 13 as in kFilter, so both types use the same pair and key sync
// numbers. Sync is off by default here, which makes the frequency in slot 8 active rather than the
// note in slot 9.
constexpr ParamRow kDecimator[] = {
    dryWet(100),
    {"Pre LPF", 0, 1, 0, "OnOff", S, NoKnob},
    {"High Damp", 0, 100, 0, "PercentValue", K, NoKnob},
    {"Fs", 0, 94, 22, "FxDeciFs", K, Knob},
    {"Bit", 0, 20, 8, "FxDeciBit", K, Knob},
    {"Output Level", 0, 127, 127, "Value", K, NoKnob},
    {"Fs Mod Intensity", -63, 63, 0, "Value", K, Knob},
    {"LFO Tempo Sync", 0, 1, 0, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 19, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 5, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 3, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
};

// Both "Reverb Time" rows exist at once and keep their own bytes; "Type" decides which is active.
// Types 0 to 3 use slot 2 and types 4 and 5 use slot 3, so the default type 1 goes with knob 0 on
// slot 2. EffectData carries a copy of these defaults for new objects.
constexpr ParamRow kReverb[] = {
    dryWet(10),
    {"Type", 0, 5, 1, "FxReverbType", L, NoKnob},
    {"Reverb Time", 0, 99, 19, "FxReverbTime", K, Knob},
    {"Reverb Time", 0, 99, 39, "FxReverbTimeShort", K, Knob},
    {"High Damp", 0, 100, 10, "PercentValue", K, NoKnob},
    {"Low Damp", 0, 100, 20, "PercentValue", K, NoKnob},
    {"Pre Delay", 0, 70, 0, "MsecValue", K, NoKnob},
    {"Trim", 0, 127, 63, "Value", K, NoKnob},
};

// The time ratio and both delay times appear twice, in slots 3 to 5 for free time and in slots 6
// to 8 for synced time, with the switch in slot 2. The groups keep separate bytes, so switching
// sync back and forth loses neither setting.
constexpr ParamRow kDelay[] = {
    dryWet(30),
    {"Type", 0, 1, 0, "FxStDelayType", L, NoKnob},
    {"Delay Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"Time Ratio", 0, 127, 64, "FxTimeRatio", K, Knob},
    {"L Delay Time", 0, 127, 45, "FxDelay_0_1400", K, NoKnob},
    {"R Delay Time", 0, 127, 45, "FxDelay_0_1400", K, NoKnob},
    {"Time Ratio", 0, 14, 7, "FxTimeRatioSyncOn", K, Knob},
    {"L Delay Time", 0, 13, 5, "FxDelaySyncNote", L, NoKnob},
    {"R Delay Time", 0, 13, 5, "FxDelaySyncNote", L, NoKnob},
    {"Feedback", 0, 127, 90, "Value", K, Knob},
    {"High Damp", 0, 100, 0, "PercentValue", K, NoKnob},
    {"Trim", 0, 127, 127, "Value", K, NoKnob},
    {"Spread", 0, 127, 127, "Value", K, NoKnob},
};

// Without a "Type" row the switch moves up to slot 1, and three delay times make each group four
// slots long: 2 to 5 free, 6 to 9 synced. Only the time ratios, slots 2 and 6, form the knob pair,
// since the delay times can't go on a knob.
constexpr ParamRow kLcrDelay[] = {
    dryWet(30),
    {"Delay Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"Time Ratio", 0, 127, 64, "FxTimeRatio", K, Knob},
    {"L Delay Time", 0, 127, 59, "FxDelay_0_1400", K, NoKnob},
    {"C Delay Time", 0, 127, 79, "FxDelay_0_1400", K, NoKnob},
    {"R Delay Time", 0, 127, 49, "FxDelay_0_1400", K, NoKnob},
    {"Time Ratio", 0, 14, 7, "FxTimeRatioSyncOn", K, Knob},
    {"L Delay Time", 0, 13, 7, "FxDelaySyncNote", L, NoKnob},
    {"C Delay Time", 0, 13, 8, "FxDelaySyncNote", L, NoKnob},
    {"R Delay Time", 0, 13, 5, "FxDelaySyncNote", L, NoKnob},
    {"L Delay Level", 0, 127, 100, "Value", K, NoKnob},
    {"C Delay Level", 0, 127, 50, "Value", K, NoKnob},
    {"R Delay Level", 0, 127, 100, "Value", K, NoKnob},
    {"C Feedback", 0, 127, 90, "Value", K, Knob},
    {"Trim", 0, 127, 127, "Value", K, NoKnob},
    {"Spread", 0, 127, 63, "Value", K, NoKnob},
};

// Two independent switches: slot 1 for the delay times and slot 10 for the LFO. By default the
// delay is synced and the LFO is not, so slots 5 to 7 and slot 11 are active. The spread default
// of 9 is stored as byte 73 and reads "+90".
constexpr ParamRow kAutoPanningDelay[] = {
    dryWet(70),
    {"Delay Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"Time Ratio", 0, 127, 64, "FxTimeRatio", K, Knob},
    {"L Delay Time", 0, 127, 53, "FxDelay_0_1400", K, NoKnob},
    {"R Delay Time", 0, 127, 45, "FxDelay_0_1400", K, NoKnob},
    {"Time Ratio", 0, 14, 7, "FxTimeRatioSyncOn", K, Knob},
    {"L Delay Time", 0, 13, 5, "FxDelaySyncNote", L, NoKnob},
    {"R Delay Time", 0, 13, 5, "FxDelaySyncNote", L, NoKnob},
    {"Feedback", 0, 127, 90, "Value", K, Knob},
    {"Mod Depth", 0, 127, 110, "Value", K, Knob},
    {"LFO Tempo Sync", 0, 1, 0, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 28, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 3, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 3, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
    {"LFO Spread", -18, 18, 9, "FxLfoSpread", K, NoKnob},
    {"High Damp", 0, 100, 10, "PercentValue", K, NoKnob},
    {"Trim", 0, 127, 127, "Value", K, NoKnob},
};

// The LFO has a frequency but no sync switch, so this type has a tempo pair and no LFO pair. The
// spread default of 18 is stored as byte 82.
constexpr ParamRow kModulationDelay[] = {
    dryWet(30),
    {"Delay Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"Time Ratio", 0, 127, 64, "FxTimeRatio", K, Knob},
    {"L Delay Time", 0, 127, 53, "FxDelay_0_1400", K, NoKnob},
    {"R Delay Time", 0, 127, 45, "FxDelay_0_1400", K, NoKnob},
    {"Time Ratio", 0, 14, 7, "FxTimeRatioSyncOn", K, Knob},
    {"L Delay Time", 0, 13, 7, "FxDelaySyncNote", L, NoKnob},
    {"R Delay Time", 0, 13, 5, "FxDelaySyncNote", L, NoKnob},
    {"Feedback", 0, 127, 90, "Value", K, Knob},
    {"Mod Depth", 0, 127, 30, "Value", K, Knob},
    {"LFO Frequency", 0, 127, 34, "LfoFreq", K, Knob},
    {"LFO Spread", -18, 18, 18, "FxLfoSpread", K, NoKnob},
};

// "Wow Flutter Frequency" borrows the LFO frequency texts but belongs to no pair, so it stays
// active whatever the switch in slot 1 says. The delay slots are laid out as in kAutoPanningDelay,
// 2 to 4 free and 5 to 7 synced.
constexpr ParamRow kTapeEcho[] = {
    dryWet(30),
    {"Delay Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"Time Ratio", 0, 127, 64, "FxTimeRatio", K, Knob},
    {"Tap1 Delay Time", 0, 127, 77, "FxDelay_0_1400", K, NoKnob},
    {"Tap2 Delay Time", 0, 127, 61, "FxDelay_0_1400", K, NoKnob},
    {"Time Ratio", 0, 14, 7, "FxTimeRatioSyncOn", K, Knob},
    {"Tap1 Delay Time", 0, 13, 7, "FxDelaySyncNote", L, NoKnob},
    {"Tap2 Delay Time", 0, 13, 5, "FxDelaySyncNote", L, NoKnob},
    {"Tap1 Level", 0, 127, 100, "Value", K, Knob},
    {"Tap2 Level", 0, 127, 100, "Value", K, Knob},
    {"Feedback", 0, 127, 85, "Value", K, Knob},
    {"High Damp", 0, 100, 20, "PercentValue", K, NoKnob},
    {"Low Damp", 0, 100, 20, "PercentValue", K, NoKnob},
    {"Trim", 0, 127, 127, "Value", K, NoKnob},
    {"Saturation", 0, 127, 50, "Value", K, Knob},
    {"Wow Flutter Frequency", 0, 127, 19, "LfoFreq", K, NoKnob},
    {"Wow Flutter Depth", 0, 127, 0, "Value", K, NoKnob},
    {"Pre Tone", 0, 127, 80, "Value", K, NoKnob},
    {"Spread", 0, 127, 127, "Value", K, NoKnob},
};

// "LFO Spread" defaults to 18, the top of its range, which is stored as byte
// 82; a default given as that byte would lie outside -18..18.
constexpr ParamRow kChorus[] = {
    dryWet(50),
    {"Mod Depth", 0, 127, 63, "Value", K, Knob},
    {"LFO Frequency", 0, 127, 28, "LfoFreq", K, Knob},
    {"LFO Spread", -18, 18, 18, "FxLfoSpread", K, NoKnob},
    {"Pre Delay L", 0, 119, 53, "FxDelay_0_50", K, NoKnob},
    {"Pre Delay R", 0, 119, 55, "FxDelay_0_50", K, NoKnob},
    {"Trim", 0, 127, 100, "Value", K, NoKnob},
    {"High EQ Gain", -30, 30, 8, "FxdBValue", K, NoKnob},
};

// Sync is on by default, so the default for knob 0 is slot 7, the sync note. Changing the default
// of slot 5 calls for slot 6 in m_fxTypes, because a reset writes the knobs without checking the
// pair.
constexpr ParamRow kFlanger[] = {
    dryWet(50),
    {"Delay", 0, 113, 10, "FxDelay_0_30", K, Knob},
    {"Mod Depth", 0, 127, 63, "Value", K, Knob},
    {"Feedback", 0, 127, 63, "Value", K, Knob},
    {"Phase", 0, 1, 0, "FxFlangerPhase", L, NoKnob},
    {"LFO Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 28, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 3, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 3, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
    {"LFO Spread", -18, 18, 2, "FxLfoSpread", K, NoKnob},
    {"High Damp", 0, 100, 0, "PercentValue", K, NoKnob},
};

// Sync is off by default, so slot 3, the frequency, is the active LFO rate and the default of knob
// 0. Slot 7 controls the start phase in slot 8.
constexpr ParamRow kVibrato[] = {
    dryWet(100),
    {"Mod Depth", 0, 127, 30, "Value", K, Knob},
    {"LFO Tempo Sync", 0, 1, 0, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 70, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 13, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 3, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
    {"LFO Spread", -18, 18, 1, "FxLfoSpread", K, NoKnob},
};

// "Type" and "Manual" push the LFO block down: the switch is slot 6, its pair slots 7 and 8, and
// key sync slot 11 with the start phase in slot 12. Sync is on by default, which matches slot 8 on
// knob 0.
constexpr ParamRow kPhaser[] = {
    dryWet(50),
    {"Type", 0, 1, 0, "FxPhaserType", L, NoKnob},
    {"Manual", 0, 127, 110, "Value", K, Knob},
    {"Mod Depth", 0, 127, 40, "Value", K, Knob},
    {"Resonance", 0, 127, 50, "Value", K, Knob},
    {"Phase", 0, 1, 0, "FxFlangerPhase", L, NoKnob},
    {"LFO Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 30, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 3, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 2, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
    {"LFO Spread", -18, 18, 0, "FxLfoSpread", K, NoKnob},
    {"High Damp", 0, 100, 0, "PercentValue", K, NoKnob},
};

// Same slots as kVibrato, so the pair and key sync numbers agree. Sync is on by default here,
// hence knob 0 starts on slot 4 and not on slot 3.
constexpr ParamRow kTremolo[] = {
    dryWet(100),
    {"Mod Depth", 0, 127, 127, "Value", K, Knob},
    {"LFO Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 52, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 5, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 3, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
    {"LFO Spread", -18, 18, 18, "FxLfoSpread", K, NoKnob},
};

// "OSC Mode" 0 activates slot 2, mode 1 slots 3 and 4. On a knob only slots 2 and 3 replace each
// other, because "Note Fine" can't go on one. "Note Offset" is stored as bytes 16 to 112, and
// "Note Fine" is shown doubled, in cents.
constexpr ParamRow kRingModulator[] = {
    dryWet(100),
    {"OSC Mode", 0, 1, 0, "FxOscMode", L, NoKnob},
    {"Fixed Frequency", 0, 127, 47, "FxFreq_0_12000", K, Knob},
    {"Note Offset", -48, 48, 0, "Value", K, Knob},
    {"Note Fine", -50, 50, 0, "FxFineValue", K, NoKnob},
    {"OSC Waveform", 0, 2, 2, "FxOscWave", L, NoKnob},
    {"LFO Intensity", -63, 63, 0, "Value", K, Knob},
    {"LFO Tempo Sync", 0, 1, 0, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 28, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 8, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 2, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
    {"Pre LPF", 0, 127, 0, "Value", K, NoKnob},
};

// Unlike the other types, "LFO Init Phase" is a knob here.
constexpr ParamRow kGrainShifter[] = {
    dryWet(100),
    {"Duration Tempo Sync", 0, 1, 0, "OnOff", S, NoKnob},
    {"Time Ratio", 0, 127, 64, "FxTimeRatio", K, Knob},
    {"Duration", 0, 127, 30, "FxDelay_0_350", K, NoKnob},
    {"Time Ratio", 0, 14, 7, "FxTimeRatioSyncOn", K, Knob},
    {"Duration", 0, 13, 0, "FxDelaySyncNote", L, NoKnob},
    {"LFO Tempo Sync", 0, 1, 0, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 66, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 11, "LfoSyncNote", L, Knob},
    {"LFO Key Sync", 0, 1, 0, "FxLfoKeySync", L, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", K, NoKnob},
};

// Unlike the delays, "Time Ratio" and "Delay Time" cannot go on a knob here.
constexpr ParamRow kPitchShifter[] = {
    dryWet(100),
    {"Pitch Shift", -24, 24, -12, "Value", K, Knob},
    {"Fine", -50, 50, 0, "FxFineValue", K, NoKnob},
    {"Delay Tempo Sync", 0, 1, 0, "OnOff", S, NoKnob},
    {"Time Ratio", 0, 127, 64, "FxTimeRatio", K, NoKnob},
    {"Delay Time", 0, 127, 0, "FxDelay_0_500", K, NoKnob},
    {"Time Ratio", 0, 14, 7, "FxTimeRatioSyncOn", K, NoKnob},
    {"Delay Time", 0, 13, 8, "FxDelaySyncNote", L, NoKnob},
    {"Feedback Position", 0, 1, 0, "FxFBPosition", L, NoKnob},
    {"Feedback", 0, 127, 0, "Value", K, NoKnob},
    {"Mode", 0, 2, 2, "FxPitchShifterMode", L, NoKnob},
    {"High Damp", 0, 100, 0, "PercentValue", K, NoKnob},
    {"Trim", 0, 127, 127, "Value", K, NoKnob},
};

// "LFO KeySync" is spelled without a blank and is a switch here.
constexpr ParamRow kTalkingModulator[] = {
    dryWet(100),
    {"Voice Control", -63, 63, 0, "FxVoiceCtrl", K, Knob},
    {"Voice Top", 0, 4, 1, "FxTalkModVoice", L, Knob},
    {"Voice Center", 0, 4, 0, "FxTalkModVoice", L, Knob},
    {"Voice Bottom", 0, 4, 2, "FxTalkModVoice", L, Knob},
    {"Resonance", 0, 127, 63, "Value", K, Knob},
    {"Drive", 0, 127, 0, "Value", K, Knob},
    {"Mod Depth", -63, 63, 63, "Value", K, Knob},
    {"Mod Response", 0, 127, 127, "Value", K, NoKnob},
    {"LFO Tempo Sync", 0, 1, 1, "OnOff", S, NoKnob},
    {"LFO Frequency", 0, 127, 28, "LfoFreq", K, Knob},
    {"LFO Sync Note", 0, 16, 5, "LfoSyncNote", L, Knob},
    {"LFO Waveform", 0, 4, 3, "FxLfoWave", L, NoKnob},
    {"LFO Shape", -63, 63, 0, "Value", K, NoKnob},
    {"LFO KeySync", 0, 1, 0, "FxLfoKeySync", S, NoKnob},
    {"LFO Init Phase", 0, 18, 0, "LfoInitPhase", L, NoKnob},
};

// The one list that doesn't begin with "Dry/Wet", so slot 0 is a switch here. "Length" must stay
// in slot 1, as kLooperLengthSlot says; its maximum of 7 is the limit for fast tempos, which the
// accessor lowers below 80 BPM.
constexpr ParamRow kLooper[] = {
    {"Switch", 0, 2, 0, "FxLooperSw", L, Knob},
    {"Length", 0, 7, 7, "FxLooperLength", L, Knob},
    {"Speed", 0, 127, 62, "FxLooperSpeed", K, Knob},
    {"Direct Switch", 0, 1, 0, "OnOff", S, NoKnob},
};

// Lets lists of different lengths sit in one array. It points at the static rows and owns nothing.
struct TypeRows
{
    const ParamRow* rows;
    unsigned int count;
};

// Taking the array by reference lets the compiler supply the count, so a row added to a list is
// counted without further change.
template <std::size_t N>
constexpr TypeRows rowsOf(const ParamRow (&rows)[N])
{
    return {rows, static_cast<unsigned int>(N)};
}

// Indexed by type number and in the same order as m_fxTypes: entry 6 is the reverb in both. Type 0
// has no rows, and its count of 0 keeps the null pointer from being read.
constexpr TypeRows kTypeRows[EffectParameterTable::kNumTypes] = {
    {nullptr, 0},
    rowsOf(kCompressor),
    rowsOf(kFilter),
    rowsOf(kFourBandEq),
    rowsOf(kDistortion),
    rowsOf(kDecimator),
    rowsOf(kReverb),
    rowsOf(kDelay),
    rowsOf(kLcrDelay),
    rowsOf(kAutoPanningDelay),
    rowsOf(kModulationDelay),
    rowsOf(kTapeEcho),
    rowsOf(kChorus),
    rowsOf(kFlanger),
    rowsOf(kVibrato),
    rowsOf(kPhaser),
    rowsOf(kTremolo),
    rowsOf(kRingModulator),
    rowsOf(kGrainShifter),
    rowsOf(kPitchShifter),
    rowsOf(kTalkingModulator),
    rowsOf(kLooper),
};

// The flag set to false makes the accessor ignore the numbers in these three. Without that test,
// slot 0 would be taken for a switch.
constexpr tagFxTempoPair kNoTempoPair = {false, 0, 0, 0};
constexpr tagFxLfoPair kNoLfoPair = {false, 0, 0, 0};
constexpr tagFxKeySync kNoKeySync = {false, 0};

constexpr tagFxTempoPair tempoPair(int switchParam, int freeParam, int syncedParam)
{
    // The switch goes last here but directly after the flag in lfoPair. The two helpers take their
    // arguments in one common order, so the rows of m_fxTypes needn't care.
    return {true, freeParam, syncedParam, switchParam};
}

constexpr tagFxLfoPair lfoPair(int switchParam, int freeParam, int syncedParam)
{
    return {true, switchParam, freeParam, syncedParam};
}

// The slot controlled by this switch isn't named: isEnable takes it to be the next one, so the
// start phase must follow the key sync row.
constexpr tagFxKeySync keySync(int switchParam)
{
    return {true, switchParam};
}

} // namespace

// Each row gives the name, the default parameters of knobs 0 and 1, the tempo pair, the LFO pair
// and the key sync switch. The numbers are slots of the matching row list. Knob defaults must name
// the pair member that the default switches make active: type 7 starts with sync on, so knob 0
// gets slot 6 and not slot 3.
constexpr tagFxTypeDescriptor EffectParameterTable::m_fxTypes[EffectParameterTable::kNumTypes] = {
    {"Effect Off", {0, 0}, kNoTempoPair, kNoLfoPair, kNoKeySync},
    {"Compressor", {2, 3}, kNoTempoPair, kNoLfoPair, kNoKeySync},
    {"Filter", {2, 3}, kNoTempoPair, lfoPair(7, 8, 9), keySync(12)},
    {"4 Band EQ", {15, 5}, kNoTempoPair, kNoLfoPair, kNoKeySync},
    {"Distortion", {4, 1}, kNoTempoPair, kNoLfoPair, kNoKeySync},
    {"Decimator", {3, 4}, kNoTempoPair, lfoPair(7, 8, 9), keySync(12)},
    {"Reverb", {2, 0}, kNoTempoPair, kNoLfoPair, kNoKeySync},
    {"Delay", {6, 9}, tempoPair(2, 3, 6), kNoLfoPair, kNoKeySync},
    {"L/C/R Delay", {6, 13}, tempoPair(1, 2, 6), kNoLfoPair, kNoKeySync},
    {"Auto Panning Delay", {5, 8}, tempoPair(1, 2, 5), lfoPair(10, 11, 12), keySync(15)},
    {"Modulation Delay", {5, 8}, tempoPair(1, 2, 5), kNoLfoPair, kNoKeySync},
    {"Tape Echo", {5, 10}, tempoPair(1, 2, 5), kNoLfoPair, kNoKeySync},
    {"Chorus", {2, 1}, kNoTempoPair, kNoLfoPair, kNoKeySync},
    {"Flanger", {7, 3}, kNoTempoPair, lfoPair(5, 6, 7), keySync(10)},
    {"Vibrato", {3, 1}, kNoTempoPair, lfoPair(2, 3, 4), keySync(7)},
    {"Phaser", {8, 4}, kNoTempoPair, lfoPair(6, 7, 8), keySync(11)},
    {"Tremolo", {4, 1}, kNoTempoPair, lfoPair(2, 3, 4), keySync(7)},
    {"Ring Modulator", {2, 0}, kNoTempoPair, lfoPair(7, 8, 9), keySync(12)},
    {"Grain Shifter", {7, 2}, tempoPair(1, 2, 4), lfoPair(6, 7, 8), keySync(9)},
    {"Pitch Shifter", {1, 0}, tempoPair(3, 4, 6), kNoLfoPair, kNoKeySync},
    {"Talking Modulator ", {1, 5}, kNoTempoPair, lfoPair(9, 10, 11), keySync(14)},
    {"Looper", {1, 0}, kNoTempoPair, kNoLfoPair, kNoKeySync},
};

namespace
{
// Gives each slot of each type a descriptor, including slots past the end of a list, so a lookup
// within range finds usable strings and not null pointers. Being constexpr, it fills the table
// during compilation.
constexpr EffectParameterTable::ParameterRows buildParameterTable()
{
    // The empty braces matter: before C++20 a constexpr function may not declare a variable
    // without initializing it.
    EffectParameterTable::ParameterRows table{};
    for (unsigned int type = 0; type < EffectParameterTable::kNumTypes; ++type)
    {
        for (unsigned int slot = 0; slot < EffectParameterTable::kNumSlots; ++slot)
        {
            const bool parameterSlot = slot < EffectParameterTable::kNumParameterSlots;
            // The filler for an unused slot is invisible, can't go on a knob and has default and
            // center 0, so a reset stores 0 in it. Within the parameter slots its text is the
            // plain number; beyond them the empty key gives empty text.
            tagFxParamDescriptor descriptor = {"", false, 0, 0, 0, false, 0, 0, parameterSlot ? "Value" : ""};
            // For the looper, slots 0 to 3 take their rows and slots from 4 up keep the filler.
            if (slot < kTypeRows[type].count)
            {
                const ParamRow& row = kTypeRows[type].rows[slot];
                // Center 64 keeps signed values positive in a byte: -63 becomes 1 and 63 becomes
                // 127. The conversions in both directions read this center, so it is decided here
                // alone.
                descriptor = {row.name,           true,     row.min,          row.max, row.min < 0 ? 64 : 0,
                              row.knobAssignable, row.type, row.defaultValue, row.key};
            }
            table[type][slot] = descriptor;
        }
    }
    return table;
}

} // namespace

// Comes after the function because a constexpr initializer needs its definition. The value is
// fixed at compile time, so lookups made while other static objects are being constructed find it
// complete.
constexpr EffectParameterTable::ParameterRows EffectParameterTable::m_fxParameters = buildParameterTable();

const tagFxTypeDescriptor* EffectParameterTable::getFxTypeDescriptor(unsigned int type) const
{
    // The pointer leads into static storage and stays valid for the whole run. A negative type
    // cast to unsigned becomes very large and so gives null as well.
    return type < kNumTypes ? &m_fxTypes[type] : nullptr;
}

const tagFxParamDescriptor* EffectParameterTable::getFxParamDescriptor(unsigned int type,
                                                                       unsigned int param) const
{
    // Both indexes are checked before the table is touched. A slot within range but without a
    // parameter still gets a descriptor, with visible false, so null means out of range and not
    // unused.
    if (type >= kNumTypes || param >= kNumSlots)
        return nullptr;
    return &m_fxParameters[type][param];
}
