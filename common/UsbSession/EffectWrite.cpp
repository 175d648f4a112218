/*
 * Packs the caller's effect into one dump command, sends it and waits for a reply before settling.
 * The effect is read when the job runs, not when it is set, so edits made in between are sent too.
 */
#include "common/UsbSession/EffectWrite.h"

#include "common/DataCenter/EffectData.h"

EffectWrite::EffectWrite(EffectData* effect) : m_effect(effect) {}

bool EffectWrite::setEffectData(EffectData* effect)
{
    return storeWhileIdle([&] { m_effect = effect; });
}

bool EffectWrite::process()
{
    return runOnInstrument(
        [this]
        {
            const auto image = m_effect->getPackedEffectData();

            UsbSessionStep step;
            step.request = SysExCommand(SysExCommand::EffectDataDump,
                                        juce::MemoryBlock(image.bytes.data(), image.bytes.size()));
            // Four replies are awaited but only Reply23 is listed as a pass; the other three
            // answer the dump without confirming it.
            step.awaitedIds = {SysExCommand::Reply21, SysExCommand::Reply22, SysExCommand::Reply23,
                               SysExCommand::Reply24};
            step.passIds = {SysExCommand::Reply23};
            step.sendKey = "Error_UsbFailedToSendEffectData";
            step.receiveKey = "Error_UsbFailedToReceiveEffectDataReply";
            runStep(step);
            return finishAndSettle();
        },
        m_effect != nullptr);
}
