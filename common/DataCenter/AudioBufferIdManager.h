#pragma once

#include "library/tbx/CTBXSingleton.h"

/** Hands out the change ids of audio buffers. */
class AudioBufferIdManager : public CTBXSingleton<AudioBufferIdManager>
{
public:
    AudioBufferIdManager() = default;
    virtual ~AudioBufferIdManager() = default;
};
