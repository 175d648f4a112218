#include "common/UsbSession/GlobalWrite.h"

#include "common/Base/Exception.h"
#include "common/DataCenter/GlobalData.h"

GlobalWrite::GlobalWrite(GlobalData* global) : m_global(global) {}

bool GlobalWrite::setGlobalData(GlobalData* global)
{
    if (isProcessing())
        return false;
    m_global = global;
    return true;
}

bool GlobalWrite::process()
{
    return runFrame(
        [this]
        {
            beginJob();
            if (m_global == nullptr)
                throw Exception("Error_UnknownError");
            runDeviceInquiry();
            const auto image = m_global->getPackedGlobalData();

            UsbSessionStep step;
            step.request = SysExCommand(SysExCommand::GlobalDataDump,
                                        juce::MemoryBlock(image.bytes.data(), image.bytes.size()));
            step.awaitedIds = {SysExCommand::Reply23, SysExCommand::Reply21, SysExCommand::Reply24,
                               SysExCommand::Reply22};
            step.passIds = {SysExCommand::Reply23, SysExCommand::Reply21};
            step.sendKey = "Error_UsbFailedToSendGlobalData";
            step.receiveKey = "Error_UsbFailedToReceiveGlobalDataReply";
            runStep(step);
            setProgress(1.0);
            pause(UsbTiming::jobSettleMs);
            return true;
        });
}
