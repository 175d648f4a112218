#include "common/GUI/Main/ChainedCommandTarget.h"

#include "common/Core/ActionManager.h"
#include "common/Core/Host.h"

juce::ApplicationCommandTarget* ChainedCommandTarget::getNextCommandTarget()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getActionManager() : nullptr;
}
