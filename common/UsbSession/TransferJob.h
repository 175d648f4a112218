#pragma once

#include <functional>

#include "common/UsbSession/UsbSession.h"

/** The set-up the transfer jobs share between UsbSession's frame and their
    own steps: setters that store a job's arguments only while it is idle, the
    start of a job on the instrument (with the check that it has the object
    the caller hands over), the commit of a working copy without undo, and the
    end that lets the instrument settle, with or without a commit. */
class TransferJob : public UsbSession
{
protected:
    /** Runs store and returns true, unless the job is running: then nothing is
        stored and the result is false. */
    bool storeWhileIdle(const std::function<void()>& store);

    /** Runs steps in the frame (runFrame) after the job's start (beginJob) and
        the device inquiry; the result of steps. A job on an object the caller
        hands over passes whether it has one: without it (haveObject false) the
        job fails with "Error_UnknownError" after its start. */
    bool runOnInstrument(const std::function<bool()>& steps, bool haveObject = true);

    /** The end of a receive that puts its working copy in place without undo:
        unless the job is cancelled, assign runs on the message thread followed
        by the data-changed message, then finishAndSettle. False when the job
        was cancelled before assign ran. */
    bool finishWithoutUndo(const std::function<void()>& assign);

    /** Progress 1, then the pause after the last reply (UsbTiming::jobSettleMs);
        always true, the result of a successful job. */
    bool finishAndSettle();
};
