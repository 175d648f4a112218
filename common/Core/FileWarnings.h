#pragma once

#include <juce_core/juce_core.h>

#include "library/tbx/SafeFileWriter.h"

class Exception;

/** The warning boxes of the file work: a plain warning by key, and the
    warnings about one file, which name it on the detail line. Each runs
    inside the GUI controller's modal bracket. Its operations are static. */
class FileWarnings
{
public:
    static void show(const juce::String& key);
    static void show(const juce::String& key, const juce::File& file);
    static void show(const Exception& exception, const juce::File& file);

    /** The warning of a save of file that the writer did not complete: a
        save refused for a link says so, any other failure asks to check the
        folder. */
    static void showFailedSave(SafeFileWriter::Outcome outcome, const juce::File& file);

private:
    FileWarnings() = delete;
};
