#pragma once

#include <juce_core/juce_core.h>

class SampleData;
class SequenceData;

/** The undoable edits the data center performs on the current bank, and what
    it tells the application about the edits it makes itself. The data
    center owns one; the application installs one that runs the edits as
    actions in its undo history. This base does nothing: a data center
    without installed edits changes only what needs no action (a sample
    copied or swapped in place) and tells no one. Message thread only. */
class CurrentBankEdits
{
public:
    virtual ~CurrentBankEdits();

    /** Starts a new named transaction of the undo history. */
    virtual void beginTransaction(const juce::String& name);
    /** Empties sample n and gives it its default parameters. */
    virtual void clearSample(int index);
    /** Replaces sample n with a copy of the sample. */
    virtual void setNewSample(int index, const SampleData& sample);
    /** Replaces pattern n with a copy of the pattern. */
    virtual void setNewSequence(int index, const SequenceData& sequence);

    /** Sample n was changed in place, outside the undo history. */
    virtual void sampleChangedDirectly(int index);
    /** The sample being edited; -1 for none. */
    virtual int getCurrentSampleNumber();
    /** The data-changed message. */
    virtual void broadcastDataChanged();
    /** A warning box with an OK button. */
    virtual void showWarning(const juce::String& key);
};
