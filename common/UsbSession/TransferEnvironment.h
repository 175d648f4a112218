#pragma once

#include <functional>

/** What the transfer jobs reach of the application beyond the undoable
    actions' environment (ActionEnvironment): clearing every transmit notice
    and handing the current sample to the player again. Each member starts
    doing nothing; the application core installs the members that reach the
    application when its Host builds, and tests replace members with
    recorders. The jobs call them on the message thread. */
struct TransferEnvironment
{
    /** Clears every sample notice and the pattern notice. */
    std::function<void()> clearTransmitNotices;
    /** Stops the sample player and gives it the current sample again. */
    std::function<void(bool restart)> resetCurrentSampleToPlayer;

    /** The one environment. */
    static TransferEnvironment& get();
    /** Puts every member back to its default. */
    static void restoreDefaults();

private:
    static TransferEnvironment makeDefaults();
};
