/*
 * Forwards each operation to a single filter stage and falls back to neutral answers while it is
 * null.
 */
#include "library/audioconv/CConverterPcmOutput1xStageDspBase.h"

// Without a stage both rates are 1, so the ratio stays 1:1 and a caller's division by it is
// defined.
std::uint32_t CConverterPcmOutput1xStageDspBase::GetDecimationRate()
{
    return m_stage1 ? m_stage1->GetDecimationRate() : 1;
}

std::uint32_t CConverterPcmOutput1xStageDspBase::GetOversamplingRate()
{
    return m_stage1 ? m_stage1->GetOversamplingRate() : 1;
}

std::uint32_t CConverterPcmOutput1xStageDspBase::GetDelayOffsetInputSamples()
{
    return m_stage1 ? m_stage1->GetDelayOffsetInputSamples() : 0;
}

void CConverterPcmOutput1xStageDspBase::Reset()
{
    if (m_stage1)
        m_stage1->Reset();
}

// Without a stage it returns 0 and leaves the output untouched.
std::uint32_t CConverterPcmOutput1xStageDspBase::Process(float** in, float** out, std::uint32_t n)
{
    return m_stage1 ? m_stage1->Process(in, out, n) : 0;
}
