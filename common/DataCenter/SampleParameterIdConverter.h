#pragma once

/** The instrument's parameter-change address (group and sub-id) of each
    sample parameter and of each character of a sample's name. */
class SampleParameterIdConverter
{
public:
    /** False for the original tempo and the start and end points, which are
        never sent as parameter changes. A parameter outside 0 to 13 is taken
        as the nearest end. */
    static bool getParameterChangeId(int& group, int& subId, int sampleNumber, int parameter);

    /** Always true; the character index is clamped to 0 to 7. */
    static bool getNameParameterChangeId(int& group, int& subId, int sampleNumber, int characterIndex);
};
