#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Base/BaseUtilities.h"
#include "common/Base/ModalBracket.h"

class AudioPlayerManager;
class BankData;
class DataCenter;
class Exception;
class GuiController;
class ModalRunner;
class SampleData;
class SequenceData;

/** The common way into the central objects, message boxes, images and fonts
    for the application core and the windows above it; with the base's
    messages, texts and name helpers (BaseUtilities.h) and the modal run
    (ModalBracket.h). Each degrades quietly (empty or null result, or nothing
    done) when the object it needs does not exist. Folders below the
    application core use only the base and what is handed to them. */

/** Message boxes, shown only inside the GUI controller's modal bracket; 0 when
    it cannot be taken. */
void showMessageBox(const Exception& exception);
int showMessageBox(const juce::String& key, juce::AlertWindow::AlertIconType icon, bool withCancel);
bool showMessageBox(juce::AlertWindow::AlertIconType icon, const juce::String& title,
                    const juce::String& message, bool withCancel);
/** 1 for yes, 2 for no, 0 for cancel. */
int showYesNoCancelBox(juce::AlertWindow::AlertIconType icon, const juce::String& title,
                       const juce::String& message);

/** The Host's GUI controller; null without a Host or a controller. */
GuiController* getGuiController();
/** Whether the GUI controller's modal flag is held; false without one. */
bool isModalDialogShowing();

DataCenter* getDataCenter();
BankData* getCurrentBankData();
/** The current sample (the current bank's sample set's current index). */
SampleData* getCurrentSampleData();
/** The current pattern (the Host's current sequence number). */
SequenceData* getCurrentSequenceData();
AudioPlayerManager* getAudioPlayerManager();

juce::Image getImage(const juce::String& key);
juce::Image createPngImage(const juce::String& key);
juce::Font getFontByKey(const juce::String& key);
/** The default sans-serif typeface the language of the texts asks for: the
    Japanese face for "ja", else empty (the framework's own default). */
juce::String getLanguageSansSerifTypefaceName();
