#pragma once

#include "common/UsbSession/EffectReceiveBase.h"

/** Fetches the instrument's effect setting into an EffectData the caller hands
    over, without undo: received into a working effect, it is set on the
    message thread on success, followed by the data-changed message. */
class EffectReceiveInternal : public EffectReceiveBase
{
public:
    /** The effect is not owned and must outlive the job. */
    explicit EffectReceiveInternal(EffectData* effect);

    /** False while the job runs; otherwise stores the effect. */
    bool setEffectData(EffectData* effect);

protected:
    bool process() override;

private:
    EffectData* m_effect;
};
