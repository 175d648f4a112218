/*
 * Decides at each call, from the environment, which instrument stands behind the UsbAccess it
 * returns.
 */
#include "platform/UsbAccessFactory.h"

#include "platform/linux/usb/DirectUsbAccess.h"
#include "platform/simulated/SimulatedUsbAccess.h"

bool isSimulatedInstrumentRequested()
{
    return juce::SystemStats::getEnvironmentVariable("VXGBX_INSTRUMENT", {}) == "simulated";
}

std::unique_ptr<UsbAccess> createUsbAccess(int productId)
{
    if (isSimulatedInstrumentRequested())
    {
        auto instrument = SimulatedInstrument::getShared();
        // A slow instrument for tests that act while a session runs.
        const auto latency = juce::SystemStats::getEnvironmentVariable("VXGBX_SIMULATED_LATENCY_MS", {});
        // Unset or empty leaves the shared instrument's latency as it is; otherwise 2500 becomes
        // 1000, and text without a number becomes 0.
        if (latency.isNotEmpty())
            instrument->setReplyLatencyMs(juce::jlimit(0, 1000, latency.getIntValue()));
        return std::make_unique<SimulatedUsbAccess>(instrument);
    }
    return std::make_unique<DirectUsbAccess>(productId);
}
