#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <regex>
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
                                        "PatternListHeader",
                                        "Tooltip"};
    return keys;
}

/** Text keys the code composes at run time, read from the code itself: the
    category keys of the command table (its category column holds whole
    keys) and "UndoableAction_" + the name of every undo transaction the code
    begins (the literal first argument of beginNewTransaction,
    beginUndoProcess or performUndoable), which the Undo and Redo commands
    show. */
inline juce::StringArray composedTextKeys()
{
    const juce::File root(VXGBX_SOURCE_DIR);
    juce::StringArray keys;
    const std::regex category("\"(Command_Category_[A-Za-z0-9]+)\"");
    const auto table = root.getChildFile("common/Core/CommandTable.cpp").loadFileAsString().toStdString();
    for (std::sregex_iterator it(table.begin(), table.end(), category), end; it != end; ++it)
        keys.addIfNotAlreadyThere(juce::String((*it)[1].str()));

    const std::regex transaction(
        "\\b(?:beginNewTransaction|beginUndoProcess|performUndoable)\\s*\\(\\s*\"([A-Za-z0-9]+)\"");
    for (const auto* folder : {"app", "common"})
        for (const auto& file :
             root.getChildFile(folder).findChildFiles(juce::File::findFiles, true, "*.cpp;*.h"))
        {
            const auto source = file.loadFileAsString().toStdString();
            for (std::sregex_iterator it(source.begin(), source.end(), transaction), end; it != end; ++it)
                keys.addIfNotAlreadyThere("UndoableAction_" + juce::String((*it)[1].str()));
        }
    return keys;
}
} // namespace vxtest
