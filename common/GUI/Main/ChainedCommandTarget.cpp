/*
 * Looks up the next target on each call, so commands follow a Host that appears or goes away later
 * without any re-registration.
 */
#include "common/GUI/Main/ChainedCommandTarget.h"

#include "common/Core/ActionManager.h"
#include "common/Core/Host.h"

juce::ApplicationCommandTarget* ChainedCommandTarget::getActionManagerTarget()
{
    if (auto* host = CTBXSingleton<Host>::sm_pInstance)
        return host->getActionManager();
    return juce::JUCEApplication::getInstance();
}

juce::ApplicationCommandTarget* ChainedCommandTarget::getNextCommandTarget()
{
    return getActionManagerTarget();
}
