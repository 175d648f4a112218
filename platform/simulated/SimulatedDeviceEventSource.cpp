/*
 * Passes plug changes of the instrument to a notifier from start() until stop(). The news comes
 * through the instrument's callback; handleEvents() only waits for interrupt() or its timeout.
 */
#include "platform/simulated/SimulatedDeviceEventSource.h"

#include "common/UsbSession/DeviceChangeNotifier.h"

SimulatedDeviceEventSource::SimulatedDeviceEventSource(std::shared_ptr<SimulatedInstrument> instrument)
    : m_instrument(std::move(instrument))
{
}

SimulatedDeviceEventSource::~SimulatedDeviceEventSource()
{
    stop();
}

void SimulatedDeviceEventSource::start(DeviceChangeNotifier& notifier)
{
    {
        const std::lock_guard<std::mutex> lock(m_gate->mutex);
        m_gate->notifier = &notifier;
    }
    // The callback holds the gate, not this object, so a late call finds a null notifier. The
    // notifier is called with the mutex held and must not call stop() from there, which locks it
    // too.
    m_instrument->setPlugChangeCallback(
        [gate = m_gate](bool pluggedIn)
        {
            const std::lock_guard<std::mutex> lock(gate->mutex);
            if (gate->notifier != nullptr)
                gate->notifier->deviceEventArrived(pluggedIn);
        });
}

void SimulatedDeviceEventSource::handleEvents(int maxWaitMs)
{
    m_wake.wait(maxWaitMs);
}

void SimulatedDeviceEventSource::interrupt()
{
    m_wake.signal();
}

void SimulatedDeviceEventSource::stop()
{
    const std::lock_guard<std::mutex> lock(m_gate->mutex);
    if (m_gate->notifier == nullptr)
        return;
    m_gate->notifier = nullptr;
    m_instrument->setPlugChangeCallback(nullptr);
}
