#pragma once

#include <memory>
#include <mutex>

#include <juce_core/juce_core.h>

#include "common/UsbSession/DeviceEventSource.h"
#include "platform/simulated/SimulatedInstrument.h"

/** Device arrivals and removals of the simulated instrument: each time it is
    plugged in or pulled out, the notifier hears of it. */
class SimulatedDeviceEventSource : public DeviceEventSource
{
public:
    explicit SimulatedDeviceEventSource(std::shared_ptr<SimulatedInstrument> instrument);
    ~SimulatedDeviceEventSource() override;

    void start(DeviceChangeNotifier& notifier) override;
    void handleEvents(int maxWaitMs) override;
    void interrupt() override;
    void stop() override;

private:
    /** What the instrument's callback reaches; outlives this source while the
        instrument still holds the callback. */
    struct Gate
    {
        std::mutex mutex;
        DeviceChangeNotifier* notifier = nullptr;
    };

    const std::shared_ptr<SimulatedInstrument> m_instrument;
    const std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    juce::WaitableEvent m_wake;
};
