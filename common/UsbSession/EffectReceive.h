#pragma once

#include "common/UsbSession/EffectReceiveBase.h"

/** Fetches the instrument's effect setting into a working effect and on
    success puts it in place of the current bank's effect, on the message
    thread, as one undoable edit "ReceiveEffect". A failed or cancelled receive
    changes nothing. */
class EffectReceive : public EffectReceiveBase
{
public:
    EffectReceive() = default;

protected:
    bool process() override;
};
