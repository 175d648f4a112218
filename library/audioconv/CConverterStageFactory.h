// Builds the designed filter stages of the fixed-ratio converters.
#pragma once

#include "library/audioconv/CDecimationFilter.h"
#include "library/audioconv/CFsConverter.h"
#include "library/audioconv/CFsCwInterpolation.h"
#include "library/audioconv/COversamplingFilter.h"

#include <memory>

// Callers get each stage already designed and own it through the returned pointer; the class
// itself has no state.
class CConverterStageFactory
{
public:
    // 20 log10(2): a gain of 2.
    static constexpr double kGain2dB = 6.020599913279624;
    // Applies to the three builders with integer factors; Arbitrary has no default, so its callers
    // must state an attenuation.
    static constexpr double kDefaultAttenuationdB = 120.0;

    static std::unique_ptr<CDecimationFilter> Decimation(int channels, int taps, int fs, int fc, int M,
                                                         double gaindB = 0.0,
                                                         double attenuationdB = kDefaultAttenuationdB);
    // L raises the rate and M lowers it: L = 160 with M = 147 takes 44100 Hz to 48000 Hz.
    static std::unique_ptr<CFsConverter> Rational(int channels, int taps, int fs, int fc, int L, int M,
                                                  double gaindB = 0.0,
                                                  double attenuationdB = kDefaultAttenuationdB);
    static std::unique_ptr<COversamplingFilter> Oversampling(int channels, int taps, int fs, int fc, int L,
                                                             double gaindB = 0.0,
                                                             double attenuationdB = kDefaultAttenuationdB);
    // Here the ratio comes from the two rates, not from an L and M pair.
    static std::unique_ptr<CFsCwInterpolation> Arbitrary(int channels, int taps, int inRate, float outRate,
                                                         int fc, int L, double attenuationdB);
};
