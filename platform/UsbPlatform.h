#pragma once

#include <memory>

#include "common/UsbSession/DeviceEventSource.h"

/** The device events of the instrument the environment chooses: the simulated
    instrument's plugging with VXGBX_INSTRUMENT=simulated, libusb's otherwise. */
std::unique_ptr<DeviceEventSource> createDeviceEventSource();

/** Installs this platform's transport and device events for the session
    manager and the device change notifier built afterwards. */
void installUsbPlatform();
