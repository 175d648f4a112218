#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <vector>

namespace vxtest
{
/** The value lists of the parameter string table and their item counts: the
    effect parameter lists (max - min + 1 of the parameters using them) and the
    sample level. */
inline const std::map<juce::String, int>& parameterListCounts()
{
    static const std::map<juce::String, int> counts{
        {"AmpLevel", 128},          {"FxDeciBit", 21},
        {"FxDeciFs", 95},           {"FxDelaySyncNote", 14},
        {"FxDelay_0_1400", 128},    {"FxDelay_0_30", 114},
        {"FxDelay_0_350", 128},     {"FxDelay_0_50", 120},
        {"FxDelay_0_500", 128},     {"FxEnvSel", 2},
        {"FxEqBand1Type", 2},       {"FxEqBand2Type", 2},
        {"FxEqFrequency", 59},      {"FxFBPosition", 2},
        {"FxFlangerPhase", 2},      {"FxFltType", 5},
        {"FxFreq_0_12000", 128},    {"FxGateAttack", 128},
        {"FxLfoKeySync", 2},        {"FxLfoWave", 5},
        {"FxLooperLength", 8},      {"FxLooperSpeed", 128},
        {"FxLooperSw", 3},          {"FxOscMode", 2},
        {"FxOscWave", 3},           {"FxPhaserType", 2},
        {"FxPitchShifterMode", 3},  {"FxReverbTime", 100},
        {"FxReverbTimeShort", 100}, {"FxReverbType", 6},
        {"FxStDelayType", 2},       {"FxTalkModVoice", 5},
        {"FxTimeRatio", 128},       {"FxTimeRatioSyncOn", 15},
        {"LfoFreq", 128},           {"LfoInitPhase", 19},
        {"LfoSyncNote", 17},        {"OnOff", 2},
    };
    return counts;
}

/** Every font key the user interface asks for. */
inline const juce::StringArray& fontKeys()
{
    static const juce::StringArray keys{"AboutVersion",
                                        "AboutCopyright",
                                        "UsbSessionMessage",
                                        "UsbSessionDetailMessage",
                                        "DefaultPopupMenu",
                                        "DefaultTextButton",
                                        "BankNameLabel",
                                        "BankBpmLabel",
                                        "MemorySizeBar",
                                        "MessageDisplayDetail",
                                        "WaveformWaveRangeStartEnd",
                                        "WaveformParameterSlider",
                                        "SampleParameterKnobValue",
                                        "EffectParameterKnobName",
                                        "EffectParameterKnobValue",
                                        "EffectPopupParameterKnobName",
                                        "EffectPopupParameterKnobValue",
                                        "PatternListItems",
                                        "PatternListHeader"};
    return keys;
}

/** Text keys the code composes at run time: "Command_Category_" + each command
    category and "UndoableAction_" + each transaction name. Until the command
    table and the undoable actions exist in the code, their words are listed
    here; then these lists are to be read from those tables. */
inline juce::StringArray composedTextKeys()
{
    juce::StringArray keys;
    for (const auto* category :
         {"File", "Edit", "Operation", "Communication", "Sample", "Other", "BankMemory", "Help"})
        keys.add(juce::String("Command_Category_") + category);
    for (const auto* transaction :
         {"WaveEdit",          "FsConvert",     "EditSampleParameter",   "EditSampleName",
          "CopySample",        "SwapSample",    "ClearSample",           "CutSample",
          "PasteSample",       "ClearSequence", "SwapSequence",          "CopySequence",
          "CutSequence",       "PasteSequence", "EditSequenceParameter", "EditEffectParameter",
          "EditBankParameter", "ReceiveSample", "ReceiveSequence",       "ReceiveEffect",
          "LoadSample",        "ImportSample",  "LoadSequence",          "ImportSmf"})
        keys.add(juce::String("UndoableAction_") + transaction);
    return keys;
}
} // namespace vxtest
