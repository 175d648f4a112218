/*
 * Each function makes one filter stage, sets its side-lobe attenuation, designs its coefficients
 * and hands ownership to the caller. The attenuation goes in before SetFilterCoeffs in all four,
 * so that the design runs with it in place. Nothing is kept between calls.
 */
#include "library/audioconv/CConverterStageFactory.h"

std::unique_ptr<CDecimationFilter> CConverterStageFactory::Decimation(int channels, int taps, int fs, int fc,
                                                                      int M, double gaindB,
                                                                      double attenuationdB)
{
    auto stage = std::make_unique<CDecimationFilter>(channels);
    stage->SetSideLobeAttenuation(attenuationdB);
    // The tap count is a request: CDecimationFilter clears its three low bits and adds 1, so 100
    // becomes 97. An M below 1 gives a stage whose Process writes nothing.
    stage->SetFilterCoeffs(taps, fs, fc, M, gaindB);
    return stage;
}

std::unique_ptr<CFsConverter> CConverterStageFactory::Rational(int channels, int taps, int fs, int fc, int L,
                                                               int M, double gaindB, double attenuationdB)
{
    auto stage = std::make_unique<CFsConverter>(channels);
    stage->SetSideLobeAttenuation(attenuationdB);
    // L goes before M here; both are ints, so a swap would compile and invert the ratio.
    stage->SetFilterCoeffs(taps, fs, fc, L, M, gaindB);
    return stage;
}

std::unique_ptr<COversamplingFilter> CConverterStageFactory::Oversampling(int channels, int taps, int fs,
                                                                          int fc, int L, double gaindB,
                                                                          double attenuationdB)
{
    auto stage = std::make_unique<COversamplingFilter>(channels);
    stage->SetSideLobeAttenuation(attenuationdB);
    stage->SetFilterCoeffs(taps, fs, fc, L, gaindB);
    return stage;
}

std::unique_ptr<CFsCwInterpolation> CConverterStageFactory::Arbitrary(int channels, int taps, int inRate,
                                                                      float outRate, int fc, int L,
                                                                      double attenuationdB)
{
    auto stage = std::make_unique<CFsCwInterpolation>(channels);
    stage->SetSideLobeAttenuation(attenuationdB);
    // This design takes no gain, and its output rate is a float, so it need not be a whole number
    // of hertz.
    stage->SetFilterCoeffs(taps, inRate, outRate, fc, L);
    return stage;
}
