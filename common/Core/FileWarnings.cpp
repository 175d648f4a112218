/*
 * Puts up the warning boxes of file work: a plain key goes to showMessageBox(), a warning about
 * one file goes to MessageDisplay through runWithModalRunner(), and a save failure picks its key
 * before taking that second path.
 */
#include "common/Core/FileWarnings.h"

#include "common/Core/Utilities.h"
#include "common/GUI/Dialogs/MessageDisplay.h"

void FileWarnings::show(const juce::String& key)
{
    showMessageBox(key, juce::AlertWindow::WarningIcon, false);
}

void FileWarnings::show(const juce::String& key, const juce::File& file)
{
    runWithModalRunner([&](ModalRunner&) { return MessageDisplay::showAboutFile(key, file); });
}

void FileWarnings::show(const Exception& exception, const juce::File& file)
{
    runWithModalRunner([&](ModalRunner&) { return MessageDisplay::showAboutFile(exception, file); });
}

void FileWarnings::showFailedSave(SafeFileWriter::Outcome outcome, const juce::File& file)
{
    // Only refusedLink is told apart and every other outcome gets the general key, so call this
    // only when the save did not complete.
    show(outcome == SafeFileWriter::Outcome::refusedLink ? "Error_FileSaveRefusedForLink"
                                                         : "Error_FileFailedToOpenToSave",
         file);
}
