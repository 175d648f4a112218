/*
 * Announces a changed preference, passing the page as a juce::MessageListener, or null when it is
 * none.
 */
#include "common/GUI/Windows/PreferencesBaseComponent.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/Utilities.h"

void PreferencesBaseComponent::sendPreferencesChangedMessage()
{
    broadcastMessage(new ApplicationMessage(MessagePreferencesChanged),
                     dynamic_cast<juce::MessageListener*>(this));
}
