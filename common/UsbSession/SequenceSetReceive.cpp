/*
 * Fetches the patterns one after another through a single reused child job, collecting them in a
 * working set local to process. Only when all have arrived does one step on the message thread
 * turn them into undoable actions. The job listens to its child so that each pattern's progress
 * becomes a share of the whole.
 */
#include "common/UsbSession/SequenceSetReceive.h"

#include <juce_data_structures/juce_data_structures.h>

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/SetNewSequenceAction.h"
#include "common/Base/BaseUtilities.h"
#include "common/DataCenter/SequenceSet.h"

SequenceSetReceive::SequenceSetReceive()
    : m_statusPre(getLocalizedString("Communication_Status_SequenceSetReceive_Pre")),
      m_statusPost(getLocalizedString("Communication_Status_SequenceSetReceive_Post"))
{
    m_child.addListener(this);
}

SequenceSetReceive::~SequenceSetReceive()
{
    m_child.removeListener(this);
}

void SequenceSetReceive::cancel(int timeOutMilliseconds)
{
    // The child goes first, as process may be waiting for it in runChild.
    m_child.cancel(timeOutMilliseconds);
    UsbSession::cancel(timeOutMilliseconds);
}

void SequenceSetReceive::sessionProgressUpdated(UsbSession*, double progress)
{
    // Halfway through the fourth pattern, index 3 and progress 0.5 give 3.5 / 16, about 0.22.
    setProgress((m_index.load() + progress) / m_numSequences);
}

bool SequenceSetReceive::process()
{
    return runFrame(
        [this]
        {
            beginJob();
            SequenceSet working;
            for (int i = 0; i < m_numSequences; ++i)
            {
                if (shouldCancel())
                    return false;
                m_index.store(i);
                m_child.setSequence(working.getSequenceData(i), i);
                setStatusString(m_statusPre + juce::String(i + 1) + m_statusPost);
                if (!runChild(m_child))
                    return false;
            }
            // Last check before the commit, for a cancel that came after the final pattern.
            if (shouldCancel())
                return false;

            // The lambda holds working by reference, so it must run before this scope ends.
            const bool committed = commitOnMessageThread(
                [this, &working]
                {
                    auto& env = ActionEnvironment::get();
                    auto* undo = env.getUndoManager();
                    if (undo != nullptr)
                        undo->beginNewTransaction("ReceiveSequence");
                    bool changed = false;
                    for (int i = 0; i < m_numSequences; ++i)
                    {
                        auto action = std::make_unique<SetNewSequenceAction>(i, working.getSequenceData(i));
                        // perform stands left of the || so that it runs for each pattern even once
                        // changed is true. The undo manager takes ownership of the released
                        // action; without one, the action is deleted after use.
                        changed = (undo != nullptr ? undo->perform(action.release()) : action->perform()) ||
                                  changed;
                    }
                    env.setPatternNotice(false);
                    if (changed)
                        env.broadcastDataChanged();
                });
            if (!committed)
                return false;
            setProgress(1.0);
            return true;
        });
}
