/*
 * Receives header, audio and parameters into a local sample, then performs an action that puts it
 * into the bank slot. Notice, broadcast and sample notification follow only when the action
 * succeeds, all inside the same closure on the message thread.
 */
#include "common/UsbSession/SampleReceive.h"

#include <juce_data_structures/juce_data_structures.h>

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/SetNewSampleAction.h"
#include "common/DataCenter/SampleData.h"

SampleReceive::SampleReceive(int sampleNumber)
{
    setSample(sampleNumber);
}

bool SampleReceive::setSample(int sampleNumber)
{
    // Out-of-range numbers are clamped, not refused: 36 becomes 35 and -1 becomes 0.
    return storeWhileIdle([&] { m_sampleNumber = juce::jlimit(0, 35, sampleNumber); });
}

bool SampleReceive::process()
{
    return runOnInstrument(
        [this]
        {
            SampleData working;
            receiveSample(working, m_sampleNumber, true, true);
            if (shouldCancel())
                return false;

            // The number is captured by value, while working is captured by reference and must
            // outlive the closure.
            const int number = m_sampleNumber;
            const bool committed = commitOnMessageThread(
                [number, &working]
                {
                    auto& env = ActionEnvironment::get();
                    auto action = std::make_unique<SetNewSampleAction>(number, &working);
                    bool performed = false;
                    if (auto* undo = env.getUndoManager())
                    {
                        undo->beginNewTransaction("ReceiveSample");
                        // The undo manager becomes the owner of the action, so the unique_ptr has
                        // to let go of it here.
                        performed = undo->perform(action.release());
                    }
                    else
                    {
                        performed = action->perform();
                    }
                    if (!performed)
                        return;
                    // The transmit notice is cleared before the broadcast, so it is already down
                    // when the data change is announced.
                    env.setSampleNotice(number, false);
                    env.broadcastDataChanged();
                    env.sampleChanged(number);
                });
            if (!committed)
                return false;
            setProgress(1.0);
            return true;
        });
}
