/*
 * Hands out ids from one atomic counter that starts at 0.
 */
#include "common/DataCenter/AudioBufferIdManager.h"

std::atomic<unsigned int> AudioBufferIdManager::sm_counter{0};

int AudioBufferIdManager::takeNextId()
{
    return static_cast<int>(sm_counter.fetch_add(1, std::memory_order_relaxed));
}
