#pragma once

#include <memory>

#include "common/DataCenter/CurrentBankEdits.h"

class ActionBase;

/** The data center's edits as actions: each edit becomes a ClearSampleAction,
    SetNewSampleAction or SetNewSequenceAction handed to the undo history of
    the action environment, or performed at once when there is none; the
    notices go to the action environment's members. */
class UndoableBankEdits : public CurrentBankEdits
{
public:
    void beginTransaction(const juce::String& name) override;
    void clearSample(int index) override;
    void setNewSample(int index, const SampleData& sample) override;
    void setNewSequence(int index, const SequenceData& sequence) override;

    void sampleChangedDirectly(int index) override;
    int getCurrentSampleNumber() override;
    void broadcastDataChanged() override;
    void showWarning(const juce::String& key) override;

private:
    /** Hands the action to the undo history (which owns it from then on). */
    static void perform(std::unique_ptr<ActionBase> action);
};
