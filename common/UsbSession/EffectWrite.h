#pragma once

#include "common/UsbSession/TransferJob.h"

class EffectData;

/** Sends an effect setting, its 36-byte image, to the instrument. */
class EffectWrite : public TransferJob
{
public:
    /** The effect is not owned and must outlive the job. */
    explicit EffectWrite(EffectData* effect);

    /** False while the job runs; otherwise stores the effect. */
    bool setEffectData(EffectData* effect);

protected:
    bool process() override;

private:
    EffectData* m_effect;
};
