/*
 * Fetches an effect into a local working object, then swaps it in through an action built on the
 * message thread. The closure borrows the working object by reference, so it is valid only while
 * process() is still inside the commit call.
 */
#include "common/UsbSession/EffectReceive.h"

#include <juce_data_structures/juce_data_structures.h>

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/SetNewEffectAction.h"
#include "common/DataCenter/EffectData.h"

bool EffectReceive::process()
{
    return runOnInstrument(
        [this]
        {
            EffectData working;
            receiveEffect(working);
            // A cancel seen here comes before any action exists, so neither the current effect nor
            // the undo history has been touched.
            if (shouldCancel())
                return false;

            const bool committed = commitOnMessageThread(
                [&working]
                {
                    auto& env = ActionEnvironment::get();
                    auto action = std::make_unique<SetNewEffectAction>(&working);
                    bool performed = false;
                    if (auto* undo = env.getUndoManager())
                    {
                        undo->beginNewTransaction("ReceiveEffect");
                        // UndoManager::perform takes ownership of the raw pointer, hence
                        // release(); in the other branch the unique_ptr keeps the action and
                        // deletes it after perform().
                        performed = undo->perform(action.release());
                    }
                    else
                    {
                        performed = action->perform();
                    }
                    if (performed)
                        env.broadcastDataChanged();
                });
            if (!committed)
                return false;
            return finishAndSettle();
        });
}
