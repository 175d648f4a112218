/*
 * Reads the Host singleton afresh on each call instead of caching it, so a handler gets null
 * rather than a stale pointer.
 */
#include "common/Core/CommandGroup.h"

#include "common/Core/Host.h"

Host* CommandGroup::getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

juce::UndoManager* CommandGroup::getUndoManager()
{
    auto* host = getHost();
    return host != nullptr ? host->getUndoManager() : nullptr;
}

FileManager* CommandGroup::getFileManager()
{
    auto* host = getHost();
    return host != nullptr ? host->getFileManager() : nullptr;
}
