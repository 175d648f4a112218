/*
 * Turns a pan position into two channel gains and applies them in place; the bypass flag lets
 * centred or non-stereo audio through untouched.
 */
#include "library/audioconv/CPanControl.h"

#include "library/audioconv/CPcmUtil.h"

#include <cmath>

float CPanControl::SetPan(float pan)
{
    // NaN is caught here because it would pass both range tests below and reach the gains.
    if (m_numChannels != 2 || pan == 0.0f || std::isnan(pan))
    {
        SetBypass();
        return m_pan;
    }
    m_bypass = false;
    const float root2 = 1.4142135f;
    if (pan <= -1.0f)
    {
        m_pan = -1.0f;
        m_gains[0] = root2;
        m_gains[1] = 0.0f;
    }
    else if (pan >= 1.0f)
    {
        m_pan = 1.0f;
        m_gains[0] = 0.0f;
        m_gains[1] = root2;
    }
    else
    {
        m_pan = pan;
        // Maps -1..1 onto 0..pi/2. Pan 0.5 gives gains of about 0.541 and 1.307, whose squares
        // still add up to 2.
        const double x = (pan + 1.0) * 3.14159265358979323846 / 4.0;
        m_gains[0] = static_cast<float>(std::cos(x) * std::sqrt(2.0));
        m_gains[1] = static_cast<float>(std::sin(x) * std::sqrt(2.0));
    }
    return m_pan;
}

void CPanControl::SetBypass()
{
    m_bypass = true;
    m_pan = 0.0f;
    m_gains[0] = 1.0f;
    m_gains[1] = 1.0f;
}

std::uint32_t CPanControl::Process(float** buffer, std::uint32_t frames)
{
    if (m_bypass)
        return frames;
    for (int c = 0; c < 2; ++c)
        CPcmUtil::ChangeAmplitude(&buffer[c], &buffer[c], frames, 1, m_gains[c]);
    return frames;
}
