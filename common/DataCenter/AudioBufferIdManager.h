#pragma once

#include <atomic>

#include "library/tbx/CTBXSingleton.h"

/** Hands out the change ids of audio buffers.

    There is one counter per process, shared by every thread, and the
    singleton only fronts it: ids stay unique even before the singleton is
    created or after it is gone, so two buffers never share an id by accident
    (a copy keeps its source's id on purpose). */
class AudioBufferIdManager : public CTBXSingleton<AudioBufferIdManager>
{
public:
    AudioBufferIdManager() = default;
    virtual ~AudioBufferIdManager() = default;

    /** The next id of the process-wide counter. */
    int getNextId() { return takeNextId(); }

    /** The same, without the singleton. */
    static int takeNextId();

private:
    static std::atomic<unsigned int> sm_counter;
};
