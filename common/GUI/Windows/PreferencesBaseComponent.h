#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The common base of the preference pages. A page stores each value at the
    moment it changes and then announces the change. */
class PreferencesBaseComponent : public juce::Component
{
public:
    PreferencesBaseComponent() = default;
    ~PreferencesBaseComponent() override = default;

    /** Kept for the pages' common form: every page has already stored its values. */
    virtual void storeToPreferences() = 0;

    /** Broadcasts message 4 to every listener, this page included. */
    void sendPreferencesChangedMessage();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PreferencesBaseComponent)
};
