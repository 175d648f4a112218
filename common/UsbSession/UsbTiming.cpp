#include "common/UsbSession/UsbTiming.h"

#include <cmath>

#include <juce_core/juce_core.h>

int UsbTiming::scaled(int nominalMs) const
{
    if (nominalMs <= 0)
        return 0;
    const double ms = std::round(static_cast<double>(nominalMs) * juce::jmax(0.0, scale));
    return static_cast<int>(juce::jlimit(1.0, 2147483647.0, ms));
}
