/*
 * Turns a pair of sample rates into a chain of filters and runs float blocks through it.
 * ChooseParameters holds the selection rules, RecalculateFilterCoeffs designs the filters from
 * them and sets two flags, and Process routes a block by the rates and those flags. SetSampleRates
 * ties these together and stores a pair only once the rules accept it. Until then both rates are
 * 44100 and Process just copies.
 */
#include "library/audioconv/CRealTimeFsConverterPcmOutput.h"

#include "library/audioconv/CPcmUtil.h"

#include <algorithm>

namespace
{
constexpr double kGain2dB = 6.020599913279624;
constexpr double kInterpolatorAttenuationdB = 85.0;
constexpr double kDecimatorAttenuationdB = 82.0;
constexpr int kDecimatorCutoffHz = 60000;
} // namespace

CRealTimeFsConverterPcmOutput::CRealTimeFsConverterPcmOutput(int channels)
    : m_interpolator(std::make_unique<CFsCwInterpolation>(channels)),
      m_decimator(std::make_unique<CDecimationFilter>(channels)), m_numChannels(channels)
{
    m_interpolator->SetSideLobeAttenuation(kInterpolatorAttenuationdB);
    // With the default equal rates this designs no filter and leaves both flags false; the first
    // accepted pair of different rates does the design.
    RecalculateFilterCoeffs();
}

CRealTimeFsConverterPcmOutput::~CRealTimeFsConverterPcmOutput()
{
    m_interpolator.reset();
    m_decimator.reset();
}

bool CRealTimeFsConverterPcmOutput::ChooseParameters(std::uint32_t inRate, std::uint32_t outRate,
                                                     Parameters* parameters)
{
    // Worked on as a local copy, so a refused pair leaves the caller's struct untouched. Equal
    // rates succeed with the defaults, meaning no filter at all.
    Parameters p;
    if (inRate == 0 || outRate == 0)
        return false;
    std::uint32_t r = inRate;
    const std::uint32_t o = outRate;
    if (r != o)
    {
        if (r >= 11289600)
        {
            p.decimate = true;
            // Taps are 4.5 times the decimation plus 1 in each tier, so the filter spans 4.5
            // output samples whichever tier is chosen: 288 / 64 = 144 / 32 = 72 / 16 = 4.5.
            p.decimatorTaps = 289;
            p.decimation = 64;
        }
        else if (r >= 5644800)
        {
            p.decimate = true;
            p.decimatorTaps = 145;
            p.decimation = 32;
        }
        else if (r >= 2822400)
        {
            p.decimate = true;
            p.decimatorTaps = 73;
            p.decimation = 16;
        }
        if (p.decimate)
            r >>= p.decimation == 64 ? 6 : (p.decimation == 32 ? 5 : 4);
        p.interpolatorRate = r;
        // Decimation alone may reach the target: 2822400 >> 4 is 176400, so an output rate of
        // 176400 needs no interpolator, while 192000 does.
        if (r != o)
        {
            p.interpolate = true;
            if (r > 96000)
            {
                p.taps = o > 96000 ? 96 : 384;
                p.cutoffHz = o > 96000 ? 40000 : 22000;
                p.phases = 4;
            }
            else if (r > 48000)
            {
                p.taps = o > 48000 ? 192 : 384;
                p.cutoffHz = o > 48000 ? 30000 : 22000;
                p.phases = 8;
            }
            else
            {
                p.taps = 384;
                p.cutoffHz = 22000;
                p.phases = 16;
            }
            // The cutoff follows the lower of the two rates.
            const std::uint64_t lower = std::min(r, o);
            // The product is taken in 64 bits because 22000 times a rate overflows 32 bits. For
            // 48000 to 32000 this gives 15963 Hz, which replaces the 22000 chosen above; for 44100
            // to 48000 it stays at 22000.
            const auto scaled = static_cast<int>(22000ull * lower / 44100ull);
            p.cutoffHz = std::min(p.cutoffHz, scaled);
            if (CFsCwInterpolation::CalcStep(static_cast<int>(std::min<std::uint32_t>(r, 0x7FFFFFFF)),
                                             static_cast<float>(o), p.phases) == 0 ||
                r > 0x7FFFFFFFu)
                return false;
        }
    }
    *parameters = p;
    return true;
}

bool CRealTimeFsConverterPcmOutput::SetSampleRates(std::uint32_t inRate, std::uint32_t outRate)
{
    if (inRate == m_inputRate && outRate == m_outputRate)
        return false;
    Parameters p;
    if (!ChooseParameters(inRate, outRate, &p))
        return false;
    m_inputRate = inRate;
    m_outputRate = outRate;
    RecalculateFilterCoeffs();
    return true;
}

void CRealTimeFsConverterPcmOutput::RecalculateFilterCoeffs()
{
    // Cleared first, so a pair that needs no filter, or an early return, cannot leave a flag set
    // from the previous pair.
    m_interpolate = false;
    m_decimate = false;
    Parameters p;
    if (!ChooseParameters(m_inputRate, m_outputRate, &p))
        return;
    if (p.decimate)
    {
        m_decimator->SetSideLobeAttenuation(kDecimatorAttenuationdB);
        m_decimator->SetFilterCoeffs(p.decimatorTaps, static_cast<int>(m_inputRate), kDecimatorCutoffHz,
                                     static_cast<int>(p.decimation), kGain2dB);
        m_decimate = true;
    }
    if (p.interpolate)
    {
        m_interpolate =
            m_interpolator->SetFilterCoeffs(p.taps, static_cast<int>(p.interpolatorRate),
                                            static_cast<float>(m_outputRate), p.cutoffHz, p.phases);
    }
}

void CRealTimeFsConverterPcmOutput::Reset()
{
    m_interpolator->Reset();
    m_decimator->Reset();
}

std::uint32_t CRealTimeFsConverterPcmOutput::Process(float** in, float** out, std::uint32_t n)
{
    if (m_inputRate == m_outputRate)
    {
        const auto channels = static_cast<std::uint16_t>(std::clamp(m_numChannels, 0, 65535));
        return CPcmUtil::Copy(in, out, n, channels);
    }
    if (m_interpolate && !m_decimate)
        return m_interpolator->Process(in, out, n);
    if (m_decimate && !m_interpolate)
        return m_decimator->Process(in, out, n);
    if (m_decimate && m_interpolate)
    {
        // Decimates in place, so the input arrays serve as the intermediate buffer. The
        // interpolator must be given k, the reduced frame count, not n.
        const std::uint32_t k = m_decimator->Process(in, in, n);
        return m_interpolator->Process(in, out, k);
    }
    // Reached when the rates differ but no filter is active, as when the interpolator refused its
    // design; nothing is written to out.
    return 0;
}

double CRealTimeFsConverterPcmOutput::GetDelayOffsetSeconds()
{
    double delay = 0.0;
    double rate = m_inputRate;
    if (m_decimate)
    {
        // Each delay is counted in samples at its own filter's input, so the rate is divided only
        // after the decimator's share is added. From 2822400 with decimation 16, the
        // interpolator's samples last 1 / 176400 s.
        delay += m_decimator->GetDelayOffsetInputSamples() / rate;
        rate /= m_decimator->GetDecimationRate();
    }
    if (m_interpolate)
        delay += m_interpolator->GetDelayOffsetInputSamples() / rate;
    return delay;
}
