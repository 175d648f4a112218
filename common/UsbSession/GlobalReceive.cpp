#include "common/UsbSession/GlobalReceive.h"

#include <cstring>

#include "common/Actions/ActionEnvironment.h"
#include "common/Base/Exception.h"
#include "common/DataCenter/GlobalData.h"

GlobalReceive::GlobalReceive(GlobalData* global) : m_global(global) {}

bool GlobalReceive::setGlobalData(GlobalData* global)
{
    if (isProcessing())
        return false;
    m_global = global;
    return true;
}

bool GlobalReceive::process()
{
    return runFrame(
        [this]
        {
            beginJob();
            if (m_global == nullptr)
                throw Exception("Error_UnknownError");
            runDeviceInquiry();

            UsbSessionStep step;
            step.request = SysExCommand(SysExCommand::RequestGlobalData);
            step.awaitedIds = {SysExCommand::GlobalDataDump, SysExCommand::Reply24};
            step.passIds = {SysExCommand::GlobalDataDump};
            step.payloadSize = GlobalData::kPackedSize;
            step.sendKey = "Error_UsbFailedToSendGlobalDataRequest";
            step.receiveKey = "Error_UsbFailedToReceiveGlobalData";
            const auto reply = runStep(step);

            GlobalData::PackedGlobalData image{};
            std::memcpy(image.bytes.data(), reply->getDataRef().getData(), image.bytes.size());
            GlobalData working;
            working.initialize();
            working.setByPackedGlobalData(image);
            if (shouldCancel())
                return false;

            auto* target = m_global;
            if (!commitOnMessageThread(
                    [target, &working]
                    {
                        target->assign(working);
                        ActionEnvironment::get().broadcastDataChanged();
                    }))
                return false;
            setProgress(1.0);
            pause(UsbTiming::jobSettleMs);
            return true;
        });
}
