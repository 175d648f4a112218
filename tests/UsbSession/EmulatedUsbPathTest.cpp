// The real USB path: the application's libusb transport and hot-plug source,
// under the session manager and the transfer jobs, against the instrument
// emulated as a USB device by umockdev. Runs under umockdev-wrapper.

#include <memory>

#include "common/Core/MessageIds.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/GlobalData.h"
#include "common/UsbSession/AllBankReceive.h"
#include "common/UsbSession/AllBankWrite.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/EffectReceiveInternal.h"
#include "common/UsbSession/EffectWrite.h"
#include "common/UsbSession/GlobalReceive.h"
#include "common/UsbSession/GlobalWrite.h"
#include "common/UsbSession/SampleReceive.h"
#include "common/UsbSession/SampleWrite.h"
#include "common/UsbSession/SelectedBankReceive.h"
#include "common/UsbSession/SelectedBankWrite.h"
#include "common/UsbSession/SequenceReceive.h"
#include "common/UsbSession/SequenceWrite.h"
#include "platform/UsbPlatform.h"
#include "platform/linux/usb/DirectUsbAccess.h"
#include "platform/linux/usb/LibUsbDeviceEventSource.h"
#include "tests/UsbSession/BankTransferSupport.h"
#include "tests/UsbSession/EmulatedUsbInstrument.h"
#include "tests/support/ScopedEnvironment.h"

using namespace transfertest;

namespace
{
class EmulatedUsbPath : public BankTransferFixture
{
protected:
    void SetUp() override
    {
        BankTransferFixture::SetUp();
        ASSERT_NE(dynamic_cast<DirectUsbAccess*>(manager->getUsbAccess()), nullptr);
    }

    /** The application's own transport and device events, with the emulated device plugged in. */
    void installTransport() override
    {
        emulated = std::make_unique<EmulatedUsbInstrument>(instrument);
        emulated->plugIn();
        installUsbPlatform();
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const auto& [request, n] : emulated->getRequestCounts())
                std::cout << request << ": " << n << std::endl;
        BankTransferFixture::TearDown();
        DeviceChangeNotifier::setEventSourceFactory(nullptr);
        emulated.reset();
    }

    /** A new manager whose notifier hears libusb's device events. */
    LibUsbDeviceEventSource::Mode hearPlugging()
    {
        manager.reset();
        auto source = std::make_unique<LibUsbDeviceEventSource>();
        auto* watched = source.get();
        auto shared = std::make_shared<std::unique_ptr<DeviceEventSource>>(std::move(source));
        DeviceChangeNotifier::setEventSourceFactory([shared] { return std::move(*shared); });
        CTBXSingleton<DeviceChangeNotifier>::CreateInstance();
        hearsPlugging = true;
        manager = std::make_unique<UsbSessionManager>();
        manager->addListener(&listener);
        return watched->getMode();
    }

    int requests(const std::string& name) const
    {
        const auto counts = emulated->getRequestCounts();
        const auto it = counts.find(name);
        return it != counts.end() ? it->second : 0;
    }

    vxtest::ScopedEnvironment realInstrument{"VXGBX_INSTRUMENT", ""};
    std::unique_ptr<EmulatedUsbInstrument> emulated;
};
} // namespace

TEST_F(EmulatedUsbPath, TheCurrentBankTravelsBothWaysThroughLibusb)
{
    BankData remote;
    fillTransferBank(remote, "REMOTE", 1111, 3);
    instrument->setBank(0, instrumentBankOf(remote));
    prepareLocalState();

    EXPECT_EQ(runJob(std::make_unique<BankReceive>(&currentBank(), -1, false, false)), (Outcome{true, {}}));
    EXPECT_EQ(bankImages(currentBank()), bankImages(remote));
    EXPECT_TRUE(hostSide().startsWith(">RequestCurrentBankData"));
    EXPECT_TRUE(instrument->getWireLog().getExchanges().contains("DeviceInquiryRequest"));

    BankData local;
    fillTransferBank(local, "LOCAL", 999, 9);
    EXPECT_EQ(runJob(std::make_unique<BankWrite>(&local, -1, false)), (Outcome{true, {}}));
    EXPECT_EQ(bankImages(instrument->getBank(instrument->getCurrentBank())), bankImages(local));
    expectNoViolations();
    EXPECT_GT(requests("DISCONNECT_CLAIM") + requests("CLAIMINTERFACE"), 0);
    EXPECT_GT(emulated->getSubmittedUrbs(), 0);
}
