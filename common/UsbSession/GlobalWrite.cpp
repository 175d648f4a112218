/*
 * Packs the caller's global settings when the job runs, sends them as one dump and settles after
 * an accepted reply. The object is read on each run, so it must stay valid until then.
 */
#include "common/UsbSession/GlobalWrite.h"

#include "common/DataCenter/GlobalData.h"

GlobalWrite::GlobalWrite(GlobalData* global) : m_global(global) {}

bool GlobalWrite::setGlobalData(GlobalData* global)
{
    return storeWhileIdle([&] { m_global = global; });
}

bool GlobalWrite::process()
{
    return runOnInstrument(
        [this]
        {
            const auto image = m_global->getPackedGlobalData();

            UsbSessionStep step;
            step.request = SysExCommand(SysExCommand::GlobalDataDump,
                                        juce::MemoryBlock(image.bytes.data(), image.bytes.size()));
            step.awaitedIds = {SysExCommand::Reply23, SysExCommand::Reply21, SysExCommand::Reply24,
                               SysExCommand::Reply22};
            // Reply21 counts as a pass here as well as Reply23, while the effect write accepts
            // Reply23 alone; the two lists are not interchangeable.
            step.passIds = {SysExCommand::Reply23, SysExCommand::Reply21};
            step.sendKey = "Error_UsbFailedToSendGlobalData";
            step.receiveKey = "Error_UsbFailedToReceiveGlobalDataReply";
            runStep(step);
            return finishAndSettle();
        },
        m_global != nullptr);
}
