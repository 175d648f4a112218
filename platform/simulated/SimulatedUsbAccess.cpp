/*
 * Connects the transport's open, close, send and receive steps to the simulated instrument in the
 * same process. m_opened gates both pipes and also tells a waiting write to give up.
 */
#include "platform/simulated/SimulatedUsbAccess.h"

SimulatedUsbAccess::SimulatedUsbAccess(std::shared_ptr<SimulatedInstrument> instrument, UsbTiming timing)
    : DirectUsbAccessBase(timing), m_instrument(std::move(instrument))
{
    jassert(m_instrument != nullptr);
}

// Closed here because closeDevice is virtual: in the base destructor this class's override could
// no longer be reached.
SimulatedUsbAccess::~SimulatedUsbAccess()
{
    close();
}

bool SimulatedUsbAccess::isValid() const
{
    return m_opened.load() && !m_instrument->isUnplugged();
}

int SimulatedUsbAccess::openDevice()
{
    if (m_instrument->isUnplugged())
        return deviceNotFound;
    // An injected fault is returned as the open result, and m_opened stays false.
    const int injected = m_instrument->takeOpenFault();
    if (injected > 0)
        return injected;
    m_opened.store(true);
    return opened;
}

void SimulatedUsbAccess::closeDevice()
{
    // Cleared before the wake-up, since a woken write checks this flag to decide whether to stop.
    m_opened.store(false);
    // A write the instrument holds back ends at once.
    m_instrument->wakeReaders();
}

void SimulatedUsbAccess::wakeReceive()
{
    m_instrument->wakeReaders();
}

UsbPipeResult SimulatedUsbAccess::sendRawData(const void* data, int size)
{
    if (!m_opened.load())
        return UsbPipeResult::noDevice;
    return m_instrument->hostWrite(data, size, getTiming().scaledTimeOut(UsbTiming::writeTimeOutMs),
                                   [this] { return !m_opened.load(); });
}

UsbPipeResult SimulatedUsbAccess::receiveRawData(void* data, int size, int& received)
{
    received = 0;
    if (!m_opened.load())
        return UsbPipeResult::noDevice;
    return m_instrument->hostRead(data, size, received, getTiming().scaled(UsbTiming::readSliceMs),
                                  [this] { return isReceiveStopping(); });
}
