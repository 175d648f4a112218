/*
 * Brackets a job's own steps: arguments are refused while the job runs, beginJob and the device
 * inquiry come before the steps, and a commit on the message thread comes before the settling
 * pause.
 */
#include "common/UsbSession/TransferJob.h"

#include "common/Actions/ActionEnvironment.h"
#include "common/Base/Exception.h"

bool TransferJob::storeWhileIdle(const std::function<void()>& store)
{
    if (isProcessing())
        return false;
    store();
    return true;
}

bool TransferJob::runOnInstrument(const std::function<bool()>& steps, bool haveObject)
{
    return runFrame(
        [this, &steps, haveObject]
        {
            beginJob();
            if (!haveObject)
                throw Exception("Error_UnknownError");
            runDeviceInquiry();
            return steps();
        });
}

bool TransferJob::finishWithoutUndo(const std::function<void()>& assign)
{
    if (shouldCancel())
        return false;
    if (!commitOnMessageThread(
            [assign]
            {
                // Assigned before the broadcast, so that whoever reacts to it finds the new data
                // in place.
                assign();
                ActionEnvironment::get().broadcastDataChanged();
            }))
        return false;
    return finishAndSettle();
}

bool TransferJob::finishAndSettle()
{
    setProgress(1.0);
    pause(UsbTiming::jobSettleMs);
    return true;
}
