#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a drag from the file browser carries: its description, and the file
    the browser's tree names in its "FullPathName" property. Every drop target
    that takes browser files reads them here. */
class BrowserDrag
{
public:
    static constexpr const char* kDescription = "SampleFileTreeDrag";

    /** Names the file the source carries from now on. */
    static void setFile(juce::Component& source, const juce::File& file);
    /** The existing file the source names, or no file. */
    static juce::File getFile(const juce::Component* source);
    /** The existing file of a browser drag, or no file for any other drag. */
    static juce::File getFile(const juce::DragAndDropTarget::SourceDetails& details);
};
