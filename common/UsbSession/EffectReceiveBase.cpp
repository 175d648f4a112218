/*
 * Requests the effect image, waits for the dump and unpacks it into the caller's effect, which is
 * not touched until the step has succeeded.
 */
#include "common/UsbSession/EffectReceiveBase.h"

#include <cstring>

#include "common/DataCenter/EffectData.h"

void EffectReceiveBase::receiveEffect(EffectData& effect)
{
    UsbSessionStep step;
    step.request = SysExCommand(SysExCommand::RequestEffectData);
    step.awaitedIds = {SysExCommand::EffectDataDump, SysExCommand::Reply24};
    step.passIds = {SysExCommand::EffectDataDump};
    step.payloadSize = EffectData::kPackedSize;
    step.sendKey = "Error_UsbFailedToSendEffectDataRequest";
    step.receiveKey = "Error_UsbFailedToReceiveEffectData";
    const auto reply = runStep(step);

    EffectData::PackedEffectData image{};
    // The copy takes a full image from the reply, so it depends on payloadSize above being the
    // same packed size.
    std::memcpy(image.bytes.data(), reply->getDataRef().getData(), image.bytes.size());
    effect.initialize();
    effect.setByPackedEffectData(image);
}
