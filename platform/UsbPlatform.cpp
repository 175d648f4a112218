/*
 * Ties the session manager and the device change notifier to the same environment check, so that
 * transport and plug events concern the same instrument: on the simulated side both work on
 * SimulatedInstrument::getShared().
 */
#include "platform/UsbPlatform.h"

#include "common/UsbSession/DeviceChangeNotifier.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/UsbAccessFactory.h"
#include "platform/linux/usb/LibUsbDeviceEventSource.h"
#include "platform/simulated/SimulatedDeviceEventSource.h"

std::unique_ptr<DeviceEventSource> createDeviceEventSource()
{
    if (isSimulatedInstrumentRequested())
        return std::make_unique<SimulatedDeviceEventSource>(SimulatedInstrument::getShared());
    return std::make_unique<LibUsbDeviceEventSource>();
}

void installUsbPlatform()
{
    UsbSessionManager::setUsbAccessFactory(createUsbAccess);
    DeviceChangeNotifier::setEventSourceFactory(createDeviceEventSource);
}
