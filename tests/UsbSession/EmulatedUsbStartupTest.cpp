// The editor's start-up through the Host with the application's libusb
// transport, against an emulated instrument that cannot be opened. Runs under
// umockdev-wrapper.

#include <optional>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "common/Base/Exception.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"
#include "common/UsbSession/GlobalReceive.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "tests/UsbSession/EmulatedUsbInstrument.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedModalRunner.h"

namespace
{
enum class Cause
{
    accessDenied,
    busy,
    interruptPipes
};
} // namespace

TEST(EmulatedUsbStartup, AnInstrumentThatCannotBeOpenedIsNamedAtTheFirstTransferNotAtStart)
{
    const vxtest::ScopedEnvironment realInstrument("VXGBX_INSTRUMENT", "");
    struct Case
    {
        Cause cause;
        const char* detailKey;
        const char* detailWords;
    };
    const Case cases[] = {
        {Cause::accessDenied, "Error_UsbFailedToOpenDevice_AccessDenied", "platform/linux/udev/README.md"},
        {Cause::busy, "Error_UsbFailedToOpenDevice_Busy", "Another program"},
        {Cause::interruptPipes, "Error_UsbFailedToOpenDevice_NotAnInstrument", "not a vexaGRAINBOX"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.detailKey);
        EmulatedUsbInstrument emulated(std::make_shared<SimulatedInstrument>(),
                                       c.cause == Cause::interruptPipes
                                           ? EmulatedUsbInstrument::Interface::interruptPipes
                                           : EmulatedUsbInstrument::Interface::instrument);
        emulated.setDenyAccess(c.cause == Cause::accessDenied);
        emulated.setRefuseClaim(c.cause == Cause::busy);
        emulated.plugIn();
        // The message thread opens the port; as a user without the rule, it may not override the node's mode.
        std::optional<EmulatedUsbInstrument::ScopedFilePermissionsApply> permissions;
        if (c.cause == Cause::accessDenied)
            permissions.emplace();

        vxtest::ScriptedModalRunner runner;
        ASSERT_TRUE(Application::startHost());
        auto* host = CTBXSingleton<Host>::sm_pInstance;
        auto* manager = host->getUsbSessionManager();
        ASSERT_NE(manager, nullptr);
        // Start-up goes on silently with the lamp off.
        EXPECT_FALSE(manager->isUsbPortValid());
        EXPECT_TRUE(runner.boxes().empty());

        // The first transfer names the cause in its box's detail line, before anything is sent.
        const int urbs = emulated.getSubmittedUrbs();
        try
        {
            manager->startSession(std::make_unique<GlobalReceive>(host->getDataCenter()->getGlobalData()));
            ADD_FAILURE() << "a job started on an instrument that cannot be opened";
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(e.getMessageKey(), "Error_UsbFailedToOpenDevice");
            EXPECT_EQ(e.getDetailKey(), c.detailKey);
            showMessageBox(e);
        }
        EXPECT_EQ(emulated.getSubmittedUrbs(), urbs);
        EXPECT_FALSE(manager->isUsbPortValid());
        ASSERT_EQ(runner.boxes().size(), 1u);
        EXPECT_EQ(runner.boxes()[0].message, getLocalizedString("Error_UsbFailedToOpenDevice"));
        EXPECT_TRUE(runner.boxes()[0].detail1.contains(c.detailWords)) << runner.boxes()[0].detail1;

        Application::stopHost();
    }
}
