/*
 * Requests the global settings, unpacks the dump into a local object and assigns that to the
 * caller's object at the end. The caller's settings therefore never hold a half-finished transfer,
 * and a step that throws leaves them unchanged.
 */
#include "common/UsbSession/GlobalReceive.h"

#include <cstring>

#include "common/DataCenter/GlobalData.h"

GlobalReceive::GlobalReceive(GlobalData* global) : m_global(global) {}

bool GlobalReceive::setGlobalData(GlobalData* global)
{
    return storeWhileIdle([&] { m_global = global; });
}

bool GlobalReceive::process()
{
    return runOnInstrument(
        [this]
        {
            UsbSessionStep step;
            step.request = SysExCommand(SysExCommand::RequestGlobalData);
            // Reply24 is awaited beside the dump but is not a pass, since it carries no settings
            // to unpack.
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
            // The closure holds its own copy of the target pointer but only a reference to
            // working, which must still be alive when the assignment runs.
            auto* target = m_global;
            return finishWithoutUndo([target, &working] { target->assign(working); });
        },
        m_global != nullptr);
}
