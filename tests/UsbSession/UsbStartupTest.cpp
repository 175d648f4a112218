/*
 * Runs the whole host against a simulated instrument and follows one USB session from start to
 * stop. The session manager and the test share that instrument: the manager's writes are read back
 * from its wire log, and its plug state is switched to make the manager close and reopen the port.
 */
#include <gtest/gtest.h>

#include "app/Application.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/GlobalData.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/UsbSession/Bytes.h"
#include "tests/UsbSession/SessionTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedModalRunner.h"

TEST(UsbStartup, TheSimulatedInstrumentIsConnectedAtStartAndFollowedThroughItsPlugging)
{
    const vxtest::ScopedEnvironment simulated("VXGBX_INSTRUMENT", "simulated");
    vxtest::ScriptedModalRunner runner;
    ASSERT_TRUE(Application::startHost());
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* manager = host->getUsbSessionManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isUsbPortValid());

    // Parameter changes go out on the channel of the global settings.
    const auto instrument = SimulatedInstrument::getShared();
    // Only the first write is compared below, so whatever start-up logged has to go first.
    instrument->getWireLog().clear();
    host->getDataCenter()->getGlobalData()->setParameter(GlobalData::kGlobalMidiChannel, 3);
    CTBXSingleton<PreferencesData>::sm_pInstance->m_enableParameterChange = true;
    manager->sendParameterChangeMessage(0x10, 0x20, 0x30);
    // USB-MIDI packets of four bytes: 14 leads three SysEx bytes, 17 the last three, ending in F7.
    // The arguments appear as 10 00, 20 00 and 30 00.
    EXPECT_EQ(sessiontest::firstWriteHex(instrument->getWireLog()),
              "14 F0 7D 33 14 7F 41 10 14 00 20 00 17 30 00 F7");

    // Pulled out and plugged in again, through the device change notices.
    instrument->setUnplugged(true);
    EXPECT_TRUE(sessiontest::pumpUntil([&] { return !manager->isUsbPortOpen(); }));
    instrument->setUnplugged(false);
    EXPECT_TRUE(sessiontest::pumpUntil([&] { return manager->isUsbPortValid(); }));

    Application::stopHost();
    // Checked after the stop, so a box raised during shut-down counts too.
    EXPECT_TRUE(runner.boxes().empty());
}
