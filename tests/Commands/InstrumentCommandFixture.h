#pragma once

#include <memory>

#include "common/UsbSession/UsbSessionManager.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/Commands/CommandFixture.h"

namespace vxtest
{
/** The running Host with its session manager and the simulated instrument at
    hand: each test starts with the port open and the wire log empty. */
class InstrumentCommandFixture : public CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        manager = host->getUsbSessionManager();
        instrument = SimulatedInstrument::getShared();
        ASSERT_TRUE(pumpUntil([&] { return manager->isUsbPortValid(); }));
        instrument->getWireLog().clear();
    }

    UsbSessionManager* manager = nullptr;
    std::shared_ptr<SimulatedInstrument> instrument;
};
} // namespace vxtest
