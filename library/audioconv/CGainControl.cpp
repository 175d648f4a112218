/*
 * SetGaindB converts decibels to a linear factor once, and Process scales with it in place, the
 * same array being source and destination.
 */
#include "library/audioconv/CGainControl.h"

#include "library/audioconv/CDataUtil.h"
#include "library/audioconv/CPcmUtil.h"

float CGainControl::SetGaindB(float dB)
{
    m_gaindB = dB;
    m_linearGain = CDataUtil::DBToAmplitude(dB);
    return m_gaindB;
}

std::uint32_t CGainControl::Process(float** buffer, std::uint32_t frames)
{
    if (m_linearGain == 1.0f)
        return frames;
    return CPcmUtil::ChangeAmplitude(buffer, buffer, frames, m_numChannels, m_linearGain);
}
