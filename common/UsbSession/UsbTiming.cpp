/*
 * Turns nominal durations into real ones, with pauses and time-outs sharing one helper that
 * differs only in the factor passed.
 */
#include "common/UsbSession/UsbTiming.h"

#include <cmath>

#include <juce_core/juce_core.h>

namespace
{
int scaleBy(int nominalMs, double factor)
{
    if (nominalMs <= 0)
        return 0;
    const double ms = std::round(static_cast<double>(nominalMs) * juce::jmax(0.0, factor));
    // The floor of 1 keeps a short wait from becoming 0: 20 ms at scale 0.02 rounds to 0 and comes
    // out as 1.
    return static_cast<int>(juce::jlimit(1.0, 2147483647.0, ms));
}
} // namespace

int UsbTiming::scaled(int nominalMs) const
{
    return scaleBy(nominalMs, scale);
}

int UsbTiming::scaledTimeOut(int nominalMs) const
{
    return scaleBy(nominalMs, timeOutScale);
}
