#pragma once

#include <memory>

#include "common/UsbSession/UsbAccess.h"

/** The transport to the instrument with that product id: the simulated
    instrument when the environment sets VXGBX_INSTRUMENT=simulated (its reply
    delay in milliseconds from VXGBX_SIMULATED_LATENCY_MS, 0 to 1000), the
    real one over libusb otherwise. */
std::unique_ptr<UsbAccess> createUsbAccess(int productId);

/** True when VXGBX_INSTRUMENT=simulated asks for the simulated instrument. */
bool isSimulatedInstrumentRequested();
