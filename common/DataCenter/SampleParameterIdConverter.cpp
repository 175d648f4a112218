/*
 * Computes parameter-change addresses: the group is the sample number plus 16, the sub-id comes
 * from a table or from the character index. Sample 3 with parameter 1 gives group 19 and sub-id
 * 24. The sample number is not range-checked.
 */
#include "common/DataCenter/SampleParameterIdConverter.h"

#include <juce_core/juce_core.h>

#include "common/DataCenter/SampleData.h"

namespace
{
constexpr int kSampleGroupOffset = 16;
constexpr int kNotSent = -1;

// Sub-ids by SampleData::SampleParameterId.
constexpr int kSubIds[SampleData::kNumParameters] = {25,       24,       29,       27, 28, 21, 22,
                                                     kNotSent, kNotSent, kNotSent, 17, 16, 18, 26};
} // namespace

bool SampleParameterIdConverter::getParameterChangeId(int& group, int& subId, int sampleNumber, int parameter)
{
    // Clamping keeps the table access in bounds: parameter 20 reads entry 13, sub-id 26.
    const int subIdOfParameter = kSubIds[juce::jlimit(0, SampleData::kNumParameters - 1, parameter)];
    // Both outputs are left untouched here.
    if (subIdOfParameter == kNotSent)
        return false;
    group = sampleNumber + kSampleGroupOffset;
    subId = subIdOfParameter;
    return true;
}

bool SampleParameterIdConverter::getNameParameterChangeId(int& group, int& subId, int sampleNumber,
                                                          int characterIndex)
{
    group = sampleNumber + kSampleGroupOffset;
    // Name characters use 0 to 7, apart from the table's sub-ids, which start at 16.
    subId = juce::jlimit(0, 7, characterIndex);
    return true;
}
