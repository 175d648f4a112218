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
        return std::make_unique<SimulatedUsbAccess>(SimulatedInstrument::getShared());
    return std::make_unique<DirectUsbAccess>(productId);
}
