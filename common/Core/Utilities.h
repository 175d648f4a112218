#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class AudioPlayerManager;
class BankData;
class DataCenter;
class Exception;
class GuiController;
class ModalRunner;
class SampleData;
class SequenceData;

/** The common way into the central objects, message boxes, localised texts
    and the name and label helpers. Each degrades quietly (empty or null result,
    or nothing done) when the object it needs does not exist. */

void broadcastMessage(juce::Message* message, juce::MessageListener* sender);
void broadcastChangeMessage(juce::MessageListener* sender);

/** The text of a key; empty when the table lacks it; the key itself without resources. */
juce::String getLocalizedString(const juce::String& key);
bool hasLocalizedString(const juce::String& key);

/** Message boxes, shown only inside the GUI controller's modal bracket; 0 when
    it cannot be taken. */
void showMessageBox(const Exception& exception);
int showMessageBox(const juce::String& key, juce::AlertWindow::AlertIconType icon, bool withCancel);
bool showMessageBox(juce::AlertWindow::AlertIconType icon, const juce::String& title,
                    const juce::String& message, bool withCancel);
/** 1 for yes, 2 for no, 0 for cancel. */
int showYesNoCancelBox(juce::AlertWindow::AlertIconType icon, const juce::String& title,
                       const juce::String& message);

/** Runs fn with the installed modal runner inside the GUI controller's modal
    bracket, which is given back afterwards; 0 without a runner or while the
    bracket is taken. */
int runWithModalRunner(const std::function<int(ModalRunner&)>& fn);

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

juce::String getApplicationVersionString();
juce::String getBankNumberString(int bank);
juce::String getSampleNumberString(int sample);
juce::String getSequenceNumberString(int sequence);
juce::String getAvailableString(const juce::String& s);
bool isUsingMultiByteChar(const juce::String& s);
juce::String getShortFileName(const juce::File& file);
juce::String getFileNameByPrefix(const juce::String& prefix, int bank);
juce::File addExtensionToFile(const juce::File& file, const juce::String& extension);
bool isValidFileNameInSystem(const juce::String& name);
