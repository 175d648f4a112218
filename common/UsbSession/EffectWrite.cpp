#include "common/UsbSession/EffectWrite.h"

#include "common/Base/Exception.h"
#include "common/DataCenter/EffectData.h"

EffectWrite::EffectWrite(EffectData* effect) : m_effect(effect) {}

bool EffectWrite::setEffectData(EffectData* effect)
{
    if (isProcessing())
        return false;
    m_effect = effect;
    return true;
}

bool EffectWrite::process()
{
    return runFrame(
        [this]
        {
            beginJob();
            if (m_effect == nullptr)
                throw Exception("Error_UnknownError");
            runDeviceInquiry();
            const auto image = m_effect->getPackedEffectData();

            UsbSessionStep step;
            step.request = SysExCommand(SysExCommand::EffectDataDump,
                                        juce::MemoryBlock(image.bytes.data(), image.bytes.size()));
            step.awaitedIds = {SysExCommand::Reply21, SysExCommand::Reply22, SysExCommand::Reply23,
                               SysExCommand::Reply24};
            step.passIds = {SysExCommand::Reply23};
            step.sendKey = "Error_UsbFailedToSendEffectData";
            step.receiveKey = "Error_UsbFailedToReceiveEffectDataReply";
            runStep(step);
            setProgress(1.0);
            pause(UsbTiming::jobSettleMs);
            return true;
        });
}
