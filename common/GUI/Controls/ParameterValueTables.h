#pragma once

/** The instrument's display tables of the 0-127 sample parameters, shared by
    every control that shows them, so that knobs and sliders read alike. */
struct ParameterValueTables
{
    /** The tune shown for each parameter value: -99 at 0, +99 at 127, 0 for 62 to 66. */
    static const int kTuneParameterTable[128];

    /** The level in dB of each parameter value; index 0 stands for minus infinity. */
    static const double kLevelDbTable[128];
};
