/*
 * Wraps the preferences content in a ModelessWindow, which takes ownership of it; m_content is
 * just a typed view of the same component.
 */
#include "common/GUI/Windows/PreferencesWindow.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Windows/PreferencesDialogComponent.h"

PreferencesWindow::PreferencesWindow()
    : ModelessWindow("PreferencesWindow", juce::Colours::white, new PreferencesDialogComponent(),
                     getLocalizedString("Preferences_DialogTitle"), MessagePreferencesWindowClosed,
                     Closing::unlessModalDialogShows),
      m_content(static_cast<PreferencesDialogComponent*>(getContentComponent()))
{
    // The base constructor has already fitted the window to its content, so this size is final.
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

PreferencesWindow::~PreferencesWindow() = default;
