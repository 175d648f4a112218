#pragma once

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"

/** Broadcasts a player's start or stop (ids 21 to 24) with no sender, when
    the message engine exists. Message thread only: it allocates. */
inline void broadcastPlayerMessage(int id)
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->broadcastMessage(new ApplicationMessage(id), nullptr);
}
