#pragma once

/** Every duration of the USB transport and the jobs above it, in nominal
    milliseconds, with two factors: one for the pauses and intervals, which
    always elapse, and one for the time-outs, which end as soon as the awaited
    bytes arrive.

    Production runs both at 1. Tests shorten the pauses (scale 0.02 turns the
    200 ms settle pause into 4 ms) and keep the production time-outs, so that a
    slow or busy machine never turns a late reply into a failure; only a test
    that expects the time-out shortens it too (timeOutScale). */
struct UsbTiming
{
    /** The transport's time-out until a job sets its own. */
    static constexpr int defaultTimeOutMs = 2000;
    /** The time-out of silence every job sets. */
    static constexpr int jobTimeOutMs = 5000;
    /** The time-out of leaving bank dump mode after a bank write. */
    static constexpr int leaveBankDumpTimeOutMs = 30000;
    /** The longest wait for a reply once the job is cancelled: an instrument
        that answers is still heard (the leave message of a cancelled bank job
        gets its result), and one that does not ends the job within a second.
        Not scaled: it bounds a cancel, and a short test scale must not cut off
        the replies it lets through. */
    static constexpr int cancelledWaitMs = 250;
    /** The pause of a job after its last reply before it ends. */
    static constexpr int jobSettleMs = 200;
    /** The silence that ends the drain at the start of a job. */
    static constexpr int drainQuietMs = 50;
    /** The longest drain at the start of a job. */
    static constexpr int drainLimitMs = 1000;
    /** The longest single read of the bulk-in pipe, so that a stop is noticed. */
    static constexpr int readSliceMs = 200;
    /** The time-out of one write to the bulk-out pipe. */
    static constexpr int writeTimeOutMs = 5000;
    /** The pause after a read error other than a time-out. */
    static constexpr int readErrorBackOffMs = 20;
    /** From a device arriving or leaving to the notice on the message thread. */
    static constexpr int deviceChangeDelayMs = 150;
    /** The longest wait of the hot-plug thread for libusb's events. Device
        events and a stop interrupt the wait, so this only bounds how long a
        lost interrupt could delay them; an idle editor wakes once per slice. */
    static constexpr int hotplugEventSliceMs = 1000;
    /** The interval of the device list poll where libusb has no hot-plug support. */
    static constexpr int devicePollIntervalMs = 1000;

    /** A nominal pause or interval at this scale; 0 stays 0, anything else is at least 1 ms. */
    int scaled(int nominalMs) const;
    /** A nominal time-out at the time-out scale; 0 stays 0 (no limit), anything else is at least 1 ms. */
    int scaledTimeOut(int nominalMs) const;

    double scale = 1.0;
    double timeOutScale = 1.0;
};
