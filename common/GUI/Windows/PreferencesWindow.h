#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Main/ChainedCommandTarget.h"
#include "common/GUI/Windows/ModelessWindow.h"

class PreferencesDialogComponent;

/** The non-modal preferences window: three tabs whose controls apply every
    change at once. Its close is refused while a modal dialog shows;
    otherwise it asks the GUI controller to delete it. */
class PreferencesWindow : public ModelessWindow, public ChainedCommandTarget
{
public:
    PreferencesWindow();
    ~PreferencesWindow() override;

    PreferencesDialogComponent* getDialogComponent() const { return m_content; }

private:
    PreferencesDialogComponent* m_content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PreferencesWindow)
};
