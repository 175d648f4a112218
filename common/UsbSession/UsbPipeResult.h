#pragma once

/** The outcome of one read or write of a bulk pipe. */
enum class UsbPipeResult
{
    ok,       ///< the transfer completed
    timeout,  ///< the time-out ran out; the bytes that came before it count
    noDevice, ///< the device is gone, or the transport is closed
    stalled,  ///< the endpoint was halted (its halt has been cleared)
    failed    ///< any other failure, a short write included
};
