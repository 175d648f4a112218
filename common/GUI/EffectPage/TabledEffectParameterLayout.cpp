/*
 * Turns a parameter index into the slot where the effect's page shows it, by a lookup in a
 * constant table. The object's effect type picks the row and the index picks the column, so the
 * row order must match the effect type numbers. Column 0 holds slot 0 in each row, and shorter
 * rows are padded with 0, the same value that an index or type outside the table gives. A new type
 * needs a row here and a larger kNumTypes.
 */
#include "common/GUI/EffectPage/TabledEffectParameterLayout.h"

// clang-format off
const int TabledEffectParameterLayout::m_layoutTable[kNumTypes][kNumParameters] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // Effect Off
    {0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // Compressor
    {0, 2, 3, 4, 1, 5, 6, 9, 10, 10, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0},    // Filter
    {0, 1, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 4, 15, 16, 17, 0, 0, 0, 0},  // 4 Band EQ
    {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 2, 0, 0, 0, 0, 0},     // Distortion
    {0, 1, 2, 3, 4, 5, 6, 9, 10, 10, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0},    // Decimator
    {0, 3, 4, 4, 6, 7, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // Reverb
    {0, 2, 3, 4, 6, 7, 4, 6, 7, 9, 10, 1, 11, 0, 0, 0, 0, 0, 0, 0},        // Delay
    {0, 3, 4, 6, 7, 8, 4, 6, 7, 8, 9, 10, 11, 12, 1, 13, 0, 0, 0, 0},      // L/C/R Delay
    {0, 3, 4, 6, 7, 4, 6, 7, 9, 10, 12, 13, 13, 14, 15, 16, 17, 18, 19, 1}, // Auto Panning Delay
    {0, 1, 2, 3, 4, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0},          // Modulation Delay
    {0, 3, 4, 6, 7, 4, 6, 7, 9, 10, 11, 12, 13, 1, 14, 15, 16, 17, 18, 0}, // Tape Echo
    {0, 3, 4, 5, 6, 7, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // Chorus
    {0, 1, 2, 3, 4, 6, 7, 7, 8, 9, 10, 11, 12, 13, 0, 0, 0, 0, 0, 0},      // Flanger
    {0, 1, 3, 4, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // Vibrato
    {0, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 10, 11, 12, 13, 0, 0, 0, 0, 0},      // Phaser
    {0, 1, 3, 4, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // Tremolo
    {0, 1, 3, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 12, 13, 0, 0, 0, 0, 0},      // Ring Modulator
    {0, 1, 3, 4, 3, 4, 6, 7, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // Grain Shifter
    {0, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0},         // Pitch Shifter
    {0, 1, 3, 4, 5, 6, 7, 8, 9, 12, 13, 13, 14, 15, 16, 17, 0, 0, 0, 0},   // Talking Modulator
    {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          // Looper
};
// clang-format on

int TabledEffectParameterLayout::getParameterLayout(int index) const
{
    // Both subscripts are checked here because the constructor stores the effect type without
    // checking it.
    if (index < 0 || index >= kNumParameters || m_effectType < 0 || m_effectType >= kNumTypes)
        return 0;
    // In row 7, the Delay, parameters 3 and 6 both give slot 4 and parameter 11 gives slot 1, so
    // slots are neither unique nor in index order.
    return m_layoutTable[m_effectType][index];
}
