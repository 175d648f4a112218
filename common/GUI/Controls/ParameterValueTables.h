#pragma once

#include <juce_core/juce_core.h>

class StringTable;

/** The instrument's display tables of the 0-127 sample parameters, shared by
    every control that shows them, so that knobs and sliders read alike. */
struct ParameterValueTables
{
    /** The tune shown for each parameter value: -99 at 0, +99 at 127, 0 for 62 to 66. */
    static const int kTuneParameterTable[128];

    /** The level in dB of each parameter value; index 0 stands for minus infinity. */
    static const double kLevelDbTable[128];

    /** The text of a level value: item value (truncated, 0 to 127) of the
        "AmpLevel" list of the table, or that index as a number without a table. */
    static juce::String levelText(const StringTable* table, double value);
    /** The value of a typed level, from the trimmed text: 0 for "-inf" (any
        case), 101 for 0 dB or text that is no number, the given value below
        the lowest step (-74 dB), else the first value from 1 up whose level
        reaches the typed one, 127 above the table. */
    static double levelValue(const juce::String& text, double belowLowestStep);
    /** The tune a typed text asks for: the integer the text starts with
        (after blanks and one sign), limited to -99..99. A run of digits too
        long for an int still counts as the large number it is. */
    static int typedTune(const juce::String& text);
};
