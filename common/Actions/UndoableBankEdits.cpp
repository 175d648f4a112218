/*
 * Turns bank edits into actions and routes them through the undo manager of the action
 * environment. The environment is looked up on each call, so an undo manager set or removed later
 * takes effect at the next edit. Without one the edits still happen but cannot be undone.
 */
#include "common/Actions/UndoableBankEdits.h"

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/ClearSampleAction.h"
#include "common/Actions/SetNewSampleAction.h"
#include "common/Actions/SetNewSequenceAction.h"

namespace
{
ActionEnvironment& env()
{
    return ActionEnvironment::get();
}
} // namespace

void UndoableBankEdits::beginTransaction(const juce::String& name)
{
    if (auto* undoManager = env().getUndoManager())
        undoManager->beginNewTransaction(name);
}

void UndoableBankEdits::perform(std::unique_ptr<ActionBase> action)
{
    // The undo manager takes ownership of the raw pointer, even when the action fails, so it must
    // be released first. In the other branch the action is destroyed on return.
    if (auto* undoManager = env().getUndoManager())
        undoManager->perform(action.release());
    else
        action->perform();
}

void UndoableBankEdits::clearSample(int index)
{
    perform(std::make_unique<ClearSampleAction>(index));
}

void UndoableBankEdits::setNewSample(int index, const SampleData& sample)
{
    perform(std::make_unique<SetNewSampleAction>(index, &sample));
}

void UndoableBankEdits::setNewSequence(int index, const SequenceData& sequence)
{
    perform(std::make_unique<SetNewSequenceAction>(index, &sequence));
}

void UndoableBankEdits::sampleChangedDirectly(int index)
{
    env().sampleChanged(index);
}

int UndoableBankEdits::getCurrentSampleNumber()
{
    return env().getCurrentSampleNumber();
}

void UndoableBankEdits::broadcastDataChanged()
{
    env().broadcastDataChanged();
}

void UndoableBankEdits::showWarning(const juce::String& key)
{
    env().showWarning(key);
}
