#include "common/UsbSession/EffectReceiveInternal.h"

#include "common/Actions/ActionEnvironment.h"
#include "common/Base/Exception.h"
#include "common/DataCenter/EffectData.h"

EffectReceiveInternal::EffectReceiveInternal(EffectData* effect) : m_effect(effect) {}

bool EffectReceiveInternal::setEffectData(EffectData* effect)
{
    if (isProcessing())
        return false;
    m_effect = effect;
    return true;
}

bool EffectReceiveInternal::process()
{
    return runFrame(
        [this]
        {
            beginJob();
            if (m_effect == nullptr)
                throw Exception("Error_UnknownError");
            runDeviceInquiry();
            EffectData working;
            receiveEffect(working);
            if (shouldCancel())
                return false;

            auto* target = m_effect;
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
