#pragma once

#include <memory>

#include "common/UsbSession/DirectUsbAccessBase.h"
#include "platform/simulated/SimulatedInstrument.h"

/** The USB transport over the simulated instrument: the real packetiser,
    receive thread and raw mode of DirectUsbAccessBase, with pipes that reach
    the instrument in-process. Reads wait at most one read slice and wake at
    once on a stop or close. */
class SimulatedUsbAccess : public DirectUsbAccessBase
{
public:
    explicit SimulatedUsbAccess(std::shared_ptr<SimulatedInstrument> instrument, UsbTiming timing = {});
    ~SimulatedUsbAccess() override;

    bool isOpened() const override { return m_opened.load(); }
    bool isValid() const override;
    bool wasDisconnected() const override { return m_instrument->isUnplugged(); }

    UsbPipeResult sendRawData(const void* data, int size) override;
    UsbPipeResult receiveRawData(void* data, int size, int& received) override;

    SimulatedInstrument& getInstrument() { return *m_instrument; }

protected:
    int openDevice() override;
    void closeDevice() override;
    void wakeReceive() override;

private:
    const std::shared_ptr<SimulatedInstrument> m_instrument;
    std::atomic<bool> m_opened{false};
};
