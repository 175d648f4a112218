/*
 * Converts between 0-127 parameter values and the texts shown for them. Going from value to text
 * is an index lookup; going back parses the text and, for levels, searches kLevelDbTable for the
 * first step that is high enough. Tunes are only parsed and limited here, and the caller searches
 * the tune table itself.
 */
#include "common/GUI/Controls/ParameterValueTables.h"

#include <algorithm>

#include "common/Base/StringTable.h"

// clang-format off
const int ParameterValueTables::kTuneParameterTable[128] = {
    -99, -99, -99, -95, -90, -85, -80, -75, -70, -65, -60, -55,
    -50, -49, -48, -47, -46, -45, -44, -43, -42, -41, -40, -39, -38, -37, -36, -35, -34, -33, -32, -31,
    -30, -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19, -18, -17, -16, -15, -14, -13, -12, -11,
    -10, -9, -8, -7, -6, -5, -4, -3, -2, -1,
    0, 0, 0, 0, 0,
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
    55, 60, 65, 70, 75, 80, 85, 90, 95,
    99, 99,
};

// From index 1 on the levels must never fall, because levelValue takes the first match. Index 0
// holds 0.0 only as a placeholder.
const double ParameterValueTables::kLevelDbTable[128] = {
    0.0, -74.0, -73.0, -72.0, -71.0, -70.0, -69.0, -68.0, -67.0, -66.0, -65.0, -64.0,
    -63.0, -62.0, -61.0, -60.0, -59.0, -58.0, -57.0, -56.0, -55.0, -54.0, -53.0, -52.0,
    -51.0, -50.0, -49.0, -48.0, -47.0, -46.0, -45.0, -44.0, -43.0, -42.0, -41.0, -40.0,
    -39.0, -38.0, -37.0, -36.0, -35.0, -34.0, -33.0, -32.0, -31.0, -30.0, -29.0, -28.0,
    -27.0, -26.0, -25.0, -24.0, -23.5, -23.0, -22.5, -22.0, -21.5, -21.0, -20.5, -20.0,
    -19.5, -19.0, -18.5, -18.0, -17.5, -17.0, -16.5, -16.0, -15.5, -15.0, -14.5, -14.0,
    -13.5, -13.0, -12.5, -12.0, -11.5, -11.0, -10.5, -10.0, -9.5, -9.0, -8.5, -8.0,
    -7.5, -7.0, -6.5, -6.0, -5.5, -5.0, -4.5, -4.0, -3.5, -3.0, -2.5, -2.0,
    -1.5, -1.0, -0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.5, 2.0,
    2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.5, 8.0,
    8.5, 9.0, 9.5, 10.0, 10.5, 11.0, 11.5, 12.0,
};
// clang-format on

juce::String ParameterValueTables::levelText(const StringTable* table, double value)
{
    // NaN passes through std::clamp unchanged and has no defined conversion to int, so it is sent
    // to index 0 first.
    const int index = std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, 0.0, 127.0));
    if (table == nullptr)
        return juce::String(index);
    return table->getString("AmpLevel", static_cast<unsigned int>(index));
}

double ParameterValueTables::levelValue(const juce::String& text, double belowLowestStep)
{
    const auto trimmed = text.trim();
    if (trimmed.startsWithIgnoreCase("-inf"))
        return 0.0;
    const double level = trimmed.getDoubleValue();
    // Text without a number also parses as 0.0. Entries 99 to 103 all hold 0 dB, and 101 is the
    // middle one.
    if (level == 0.0)
        return 101.0;
    if (level < kLevelDbTable[1])
        return belowLowestStep;
    // The search skips index 0, whose 0.0 would match every negative level. Typing -23.7 passes
    // -24.0 at 51 and returns 52, which is -23.5 dB.
    for (int i = 1; i < 128; ++i)
        if (kLevelDbTable[i] >= level)
            return i;
    return 127.0;
}

int ParameterValueTables::typedTune(const juce::String& text)
{
    constexpr long long kBeyondEveryTune = 1000;
    auto p = text.getCharPointer();
    p.incrementToEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    long long magnitude = 0;
    // The cap applies after each digit, so the product stays small however long the run is: 12345
    // goes 1, 12, 123, 1000, 1000 and ends as 99. Without digits the result is 0.
    for (; p.isDigit(); ++p)
        magnitude = std::min(magnitude * 10 + static_cast<long long>(*p - '0'), kBeyondEveryTune);
    return static_cast<int>(std::clamp(negative ? -magnitude : magnitude, -99LL, 99LL));
}
