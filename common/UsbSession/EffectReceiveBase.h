#pragma once

#include "common/UsbSession/TransferJob.h"

class EffectData;

/** The exchange that fetches the instrument's effect setting, shared by the
    effect receive jobs. */
class EffectReceiveBase : public TransferJob
{
protected:
    /** Fills effect (initialized first) from the instrument's effect image.
        Throws Exception with the step's key. */
    void receiveEffect(EffectData& effect);
};
